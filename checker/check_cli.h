// `tivora --check FILE...`: the checker on host files, its findings printed the way compilers print theirs.
#pragma once
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "checker/report.h"
#include "pc/disk.h"

namespace front::check {

constexpr int kCheckClean = 0;        // no warnings (notes may be printed)
constexpr int kCheckWarnings = 1;
constexpr int kCheckUnreadable = 2;   // a named file, or a script it reads, could not be taken in, or the findings not written

// Files already read, by id (device and inode): each is read and held once.
using HeldTexts = std::map<std::string, ScriptFile>;

// A host file as a READ of it finds it: only a regular file reads, as in the shell. With
// held, a file read before under another name is not read again, and shares its text.
ScriptFile ReadHostScript(const std::string& path, const std::string& shown, HeldTexts* held = nullptr);

// The host's scripts as a run finds them: names on the run's disk, each file held once
// whichever names and links reach it.
class HostScripts {
public:
    // The disk READ names are found on; findings show them under shownFolder, and the
    // mapped name (start.app) as startShown.
    void UseDisk(pc::DiskSetup disk, std::string shownFolder, std::string startShown);
    // A file by its host path, shown so.
    ScriptFile Named(const std::string& path);
    // The file a READ of the name opens.
    ScriptFile Read(std::string_view name);

private:
    pc::DiskSetup disk_;
    std::string shownFolder_, startShown_;
    std::map<std::string, ScriptFile> byPath_;
    HeldTexts texts_;
};

// Of the named scripts, those checked as start scripts: each that no other named script
// reaches through READ lines (of a ring that read each other, the first named). Each
// script's own READ lines are read once, however long a chain of them.
std::vector<size_t> StartScripts(const std::vector<ScriptFile>& named, const ScriptReader& read);

// What the process knows of its surroundings: the standard streams as they were when it
// started, and the disk that `tivora FIRST` would give its run (the folder the first
// file really is in, start.app standing for it), as the program finds its start place.
struct CheckHost {
    bool inputClosed = false;
    bool inputFolder = false;
    bool outputClosed = false;
    std::optional<pc::DiskSetup> firstDisk;   // none: READ names are the first file's folder's
};

// Why a script could not be taken in ("no such file", "it is a folder", ...); "" when it was.
std::string ReadProblem(const ScriptFile& f);

// The reader of a start script's READ names: each relative to the script's folder, as the
// shell finds them started there ("-", standard input: the current folder), each file
// held once.
ScriptReader HostReader(const std::string& startScript);

// The start script a name given to the checker stands for: a folder's start.app, else itself.
std::string StartScriptOf(const std::string& name);

// Checks the named scripts ("-" is standard input, read once; a folder: its start.app),
// each READ name found as a run of the first one finds it (`tivora FIRST`: beside the file
// a link leads to, start.app standing for the first one) when host gives that disk, else
// relative to the first one's folder. A named script that another named one reads is
// checked as read from there, not on its own. Prints the findings as PrintFindings does to
// out, in file order, and unreadable files to err; returns kCheckClean, kCheckWarnings or
// kCheckUnreadable (also when out fails, or was closed).
int RunCheck(const std::vector<std::string>& files, std::istream& in, std::ostream& out, std::ostream& err,
             const ReportOptions& options = {}, const CheckHost& host = {});

}  // namespace front::check
