// The script checker: what each line of a script, and of every script it reads, will really do.
// Its core needs only the shell and the standard library, so every front end can use it; it
// runs the shell itself for the dry run, so it must not be called while a shell runs.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/codes.h"

namespace front::check {

enum class Severity { Warning, Note };   // a note does not count against a script

// One change to a script's bytes: `length` bytes from `offset` become `text`.
struct Edit {
    size_t offset = 0;
    size_t length = 0;
    std::string text;
    int line = 0, column = 0, endLine = 0, endColumn = 0;   // where the bytes stand, as findings count
};

struct Finding {
    std::string file;        // the script's name as shown
    int line = 0;            // from 1
    int column = 0;          // from 1, in bytes
    size_t offset = 0;       // the byte in the file the finding points at
    Severity severity = Severity::Warning;
    Code code = Code::ProseLine;
    std::string text;        // one line: what the line does, and what to write where that is clear
    std::vector<Edit> fix;   // the one way to mend it, when there is exactly one; empty: none
    bool verboseOnly = false;   // a note that only --verbose shows (prose, a READ queued behind)
    std::string source;      // the finding's line, or the part of a long one around the column
    size_t caret = 0;        // the byte of `source` the column points at
};

// A script as the checker gets it, from the caller or from a reader.
struct ScriptFile {
    // ReadFails: it opens as a regular file, but reading it fails after the text it holds
    // (the shell queues that text's items, then counts an error).
    enum class Status { Read, Missing, Folder, NotRegular, Unreadable, ReadFails, TooLarge };
    Status status = Status::Read;
    std::string shown;       // the name findings give, e.g. "examples/chained.app"
    std::string id;          // one file has one id under every name; empty: the shown name
    std::string reason;      // when Unreadable or ReadFails: the system's words
    // The bytes when Read (or ReadFails: those before the failure), one copy however many
    // names and scripts hold the file.
    std::shared_ptr<const std::string> content;
    const std::string& Text() const;
    void SetText(std::string text) { content = std::make_shared<const std::string>(std::move(text)); }
};

// The script that a READ of this name opens, the name exactly as the shell has it (leading
// blanks included), found as the shell finds it: relative to the start script's folder.
using ScriptReader = std::function<ScriptFile(std::string_view name)>;

// A command of the start script as the dry run first ran it, with the windows of that moment.
struct CommandSeen {
    size_t offset = 0;                  // where its item begins in the start script
    std::vector<std::string> titles;    // slot 1 first: each window's title, "" for a free slot
    int opens = 0;                      // the slot of the window it opens (CREATEWINDOW, SAY, MSGBOX); 0: none
    std::string opensTitle;
};

struct CheckResult {
    std::vector<Finding> findings;           // by script (the start script first), then by place
    std::vector<std::string> scripts;        // the ids of every script reached, the start script first
    std::vector<std::string> uncheckable;    // scripts the checker could not take in ("NAME: why")
    bool dryRunWhole = false;                // the dry run went to the end: nothing left to run, or SHUTDOWN
    int64_t dryRunMs = 0;                    // the machine time it ended at
    std::vector<CommandSeen> commands;       // the start script's commands, in the order they first ran
};

// Checks a start script: every item as the reader takes it and every command as the
// interpreter tests it, in this script and in every script it reads; then runs it as the
// shell's start script on a fresh machine with no input (a headless run's own procedure),
// saying for each line what the state made of it. The machine and the shell are left as
// that run ended.
CheckResult CheckScript(const ScriptFile& start, const ScriptReader& read);

// The ids of the scripts that the script's own READ lines open, each once, in order.
std::vector<std::string> ReadTargets(const ScriptFile& script, const ScriptReader& read);

bool HasWarnings(const std::vector<Finding>& findings);

}  // namespace front::check
