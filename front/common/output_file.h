// Files written whole or not at all: a temporary beside the target, renamed over it once complete.
#pragma once
#include <string>
#include <string_view>

namespace front {

// An output on its way: written to a fresh temporary in the target's own folder, named
// ".NAME.tivora-XXXXXX", which replaces the target only once it is complete and on disk.
// Until then the target keeps whatever it held, whatever happens to this process.
struct OutputFile {
    std::string target, temp;
    int fd = -1;
};

// The folder holding path ("." for a bare name) and the temporary's name in it.
std::string OutputFolder(const std::string& path);

// Creates the temporary; false with the reason (the system's text) in error.
bool OpenOutputFile(const std::string& path, OutputFile& file, std::string& error);

// Opens the temporary for a writer that closes the descriptor it is given (stdio,
// giflib): returns a second descriptor of it, or -1 with the reason and nothing left
// behind. The file's own descriptor stays open for the flush to disk and the rename.
int OpenOutputStream(const std::string& path, OutputFile& file, std::string& error);

// Flushes the temporary to disk, closes it and renames it over the target. On any
// failure the temporary is removed, the target is left as it was, and error says why.
bool CommitOutputFile(OutputFile& file, std::string& error);

// Closes and removes the temporary; the target is left as it was.
void AbandonOutputFile(OutputFile& file);

// All of bytes to the file's temporary; false with the reason.
bool WriteAllBytes(OutputFile& file, std::string_view bytes, std::string& error);

// The message for a failed output: "LABEL NAME: REASON", the name shown safely.
std::string OutputFailure(const std::string& label, const std::string& path, const std::string& reason);

}  // namespace front
