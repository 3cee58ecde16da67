// `tivora --fix`: the check run again after each round of fixes, the result written through the safe replace.
#include "front/fix_cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "checker/check.h"
#include "checker/check_cli.h"
#include "checker/fix.h"
#include "front/core/message_text.h"
#include "front/host/output_file.h"

namespace front::check {

namespace {

constexpr int kMostRounds = 8;   // a fix may bring out another (CR LF ends show the lines' own findings)

// Why the file may not be replaced by a mended copy, or "" when it may. A read-only file
// stays as it is even where its folder could take a new one, and a file with other names
// (hard links) would be parted from them, the others keeping the old text.
std::string WhyNotReplaced(const std::string& path) {
    std::string target, error;
    if (!OutputTarget(path, target, error)) return error;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return "";   // the replace says what is wrong
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return "it is read-only";
    if (st.st_nlink > 1)
        return "it has " + std::to_string(st.st_nlink) + " names (hard links), which a mended copy would part";
    return "";
}

// Writes the text over the file, whole or not at all, keeping its mode and its links.
bool WriteScript(const std::string& path, const std::string& text, std::string& error) {
    error = WhyNotReplaced(path);
    if (!error.empty()) return false;
    OutputFile file;
    if (!OpenOutputFile(path, file, error)) return false;
    if (!WriteAllBytes(file, text, error)) {
        AbandonOutputFile(file);
        return false;
    }
    return CommitOutputFile(file, error);
}

struct Mended {
    std::string text;
    std::vector<Finding> fixed;   // every fix made, placed in the text of its round
    CheckResult last;             // the check of the mended text
};

Mended Mend(const ScriptFile& start) {
    ScriptReader host = HostReader(start.shown);
    Mended m;
    m.text = start.Text();
    for (int round = 0;; round++) {
        ScriptFile now = start;
        now.SetText(m.text);
        // A READ of the script itself reads the text as mended so far.
        ScriptReader read = [&](std::string_view name) {
            ScriptFile f = host(name);
            if (f.status == ScriptFile::Status::Read && f.id == start.id) f.SetText(m.text);
            return f;
        };
        m.last = CheckScript(now, read);
        if (round == kMostRounds) break;
        std::vector<Finding> applied;
        std::string next = ApplyFixes(m.text, m.last.findings, start.shown, applied);
        if (applied.empty()) break;
        m.fixed.insert(m.fixed.end(), applied.begin(), applied.end());
        m.text = std::move(next);
    }
    return m;
}

}  // namespace

int RunFix(const std::vector<std::string>& given, bool diff, std::ostream& out, std::ostream& err) {
    int status = kCheckClean;
    auto worse = [&status](int s) { status = std::max(status, s); };
    std::vector<std::string> written;
    for (const std::string& name : given) {
        std::string path = StartScriptOf(name);
        if (path == "-") {
            err << "tivora: --fix: standard input cannot be written back; use --check - or name the file\n";
            worse(kCheckUnreadable);
            continue;
        }
        ScriptFile start = ReadHostScript(path, path);
        if (start.status != ScriptFile::Status::Read) {
            err << "tivora: --fix: cannot read " << EscapedText(path) << ": " << ReadProblem(start) << "\n";
            worse(kCheckUnreadable);
            continue;
        }
        Mended m = Mend(start);
        for (const std::string& problem : m.last.uncheckable) {
            err << "tivora: --fix: " << EscapedText(problem) << "\n";
            worse(kCheckUnreadable);
        }
        if (diff) {
            out << UnifiedDiff(path, start.Text(), m.text);
            worse(HasWarnings(m.last.findings) ? kCheckWarnings : kCheckClean);
            continue;
        }
        // Said only once the file holds them: a fix that could not be written is no fix.
        if (m.text != start.Text()) {
            std::string error;
            if (!WriteScript(path, m.text, error)) {
                err << "tivora: --fix: " << OutputFailure("cannot write", path, error) << " (--diff shows the fixes)\n";
                worse(kCheckUnreadable);
                continue;
            }
        }
        for (const Finding& f : m.fixed)
            out << EscapedText(f.file) << ":" << f.line << ":" << f.column << ": fixed: " << EscapedText(f.text) << " ["
                << CodeName(f.code) << "]\n";
        written.push_back(path);
    }
    // What is left, as --check says it of the files as they now are.
    if (!written.empty()) {
        std::istringstream none;
        worse(RunCheck(written, none, out, err));
    }
    if (!out.flush()) {
        err << "tivora: --fix: the changes could not be written to standard output\n";
        worse(kCheckUnreadable);
    }
    return status;
}

}  // namespace front::check
