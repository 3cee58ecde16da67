// Files written whole or not at all: a temporary beside the target, renamed over it once complete.
#pragma once
#include <string>
#include <string_view>

namespace front {

// The output name that writes to standard output instead of a file.
constexpr const char* kStandardOutputName = "-";
inline bool IsStandardOutput(const std::string& path) { return path == kStandardOutputName; }

// An output on its way: written to a fresh temporary in the target's own folder, named
// ".NAME.tivora-XXXXXX" (NAME cut short where the file system's limit on a name needs
// it), which replaces the target only once it is complete and on disk. Until then the
// target keeps whatever it held, whatever happens to this process. A symbolic link is
// followed: the file it points to is replaced, beside itself, and the link stays. The
// new file keeps the replaced one's permission bits, and its owner and group where this
// process may set them; a new name gets 0666 less the umask.
// Standard output ("-") is written as it comes, with no temporary.
struct OutputFile {
    std::string target;   // the file that is replaced: the name given, or where its links lead
    std::string temp;     // empty for standard output
    int fd = -1;
};

// Called first thing in main: a standard stream that is closed is opened on /dev/null,
// so that no file the run opens takes its number and receives what was meant for it.
// Standard output closed at the start is then "not open" for the output "-".
void GuardStandardStreams();

// Whether standard input or output (by its number) was closed when the program started.
bool StandardStreamWasClosed(int fd);

// The folder holding path ("." for a bare name).
std::string OutputFolder(const std::string& path);

// The file a name stands for: symbolic links followed to the file they lead to, which
// need not exist yet; the name itself when it is no link. False with the reason (a loop
// of links) in error.
bool OutputTarget(const std::string& path, std::string& target, std::string& error);

// Creates the temporary; false with the reason (the system's text) in error.
bool OpenOutputFile(const std::string& path, OutputFile& file, std::string& error);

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
