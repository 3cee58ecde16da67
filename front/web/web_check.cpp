// The page's script checker: the findings for the editor's start.app, in a module of its own that a worker runs.
#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "shell/shell.h"

namespace {

// True when a READ of the name opens the page's start.app: the shell on the page runs in
// the folder "/", where start.app is its only file, so "./start.app" and "/start.app" name it too.
bool NamesStartScript(std::string_view name) {
    std::vector<std::string_view> parts;
    if (name.empty() || name.back() == '/') return false;
    while (!name.empty()) {
        size_t slash = name.find('/');
        std::string_view part = name.substr(0, slash);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    return parts.size() == 1 && parts.front() == kStartScriptName;
}

}  // namespace

extern "C" {

// Checks a start script of length bytes (as the page hands it to the shell: one byte per
// character, CR LF line ends) and returns its findings, one a line: "warning" or "note", a
// tab, the line, a tab, the column (in bytes, from 1), a tab and the text. A script the
// checker could not follow to its end adds a line "incomplete", a tab and why. The text
// stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebCheck(const char* text, int length) {
    using namespace front::check;
    static std::string out;
    out.clear();
    ScriptFile start;
    start.shown = start.id = std::string(kStartScriptName);
    start.SetText(std::string(text, length > 0 ? static_cast<size_t>(length) : 0));
    CheckResult r = CheckScript(start, [&start](std::string_view name) {
        if (NamesStartScript(name)) return start;
        ScriptFile none;
        none.status = ScriptFile::Status::Missing;
        none.shown = std::string(name);
        return none;
    });
    for (const Finding& f : r.findings) {
        out += f.severity == Severity::Warning ? "warning\t" : "note\t";
        out += std::to_string(f.line) + "\t" + std::to_string(f.column) + "\t" + f.text + "\n";
    }
    for (const std::string& why : r.uncheckable) out += "incomplete\t" + why + "\n";
    return out.c_str();
}

}  // extern "C"
