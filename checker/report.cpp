// The findings printed: gcc's three lines per finding (the finding, its line, a caret), or one JSON array.
#include "checker/report.h"

#include <iomanip>
#include <ostream>

#include <nlohmann/json.hpp>

#include "front/core/message_text.h"

namespace front::check {

namespace {

constexpr int kLineNumberWidth = 5;   // as gcc sets its margin
constexpr size_t kTabStop = 8;

const char* SeverityWord(Severity s) { return s == Severity::Warning ? "warning" : "note"; }

// The source line as a terminal can show it, and how far in the caret goes: a tab to the
// next tab stop, every byte that is no printable ASCII as \xNN.
void ShowSource(const Finding& f, std::string& shown, size_t& caretColumn) {
    static const char kHex[] = "0123456789ABCDEF";
    caretColumn = 0;
    for (size_t i = 0; i < f.source.size(); i++) {
        if (i == f.caret) caretColumn = shown.size();
        auto c = static_cast<unsigned char>(f.source[i]);
        if (c == '\t') shown.append(kTabStop - shown.size() % kTabStop, ' ');
        else if (c >= 0x20 && c < 0x7F) shown.push_back(static_cast<char>(c));
        else shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
    if (f.caret >= f.source.size()) caretColumn = shown.size();
}

nlohmann::ordered_json FixJson(const Finding& f) {
    if (f.fix.empty()) return nullptr;
    nlohmann::ordered_json edits = nlohmann::ordered_json::array();
    for (const Edit& e : f.fix)
        edits.push_back({{"line", e.line}, {"column", e.column}, {"endLine", e.endLine}, {"endColumn", e.endColumn},
                         {"text", e.text}});
    return {{"edits", edits}};
}

}  // namespace

bool Shown(const Finding& f, const ReportOptions& o) { return o.verbose || !f.verboseOnly; }

void PrintFindings(const std::vector<Finding>& findings, const ReportOptions& o, std::ostream& out) {
    if (o.format == Format::Json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Finding& f : findings) {
            if (!Shown(f, o)) continue;
            list.push_back({{"file", f.file},
                            {"line", f.line},
                            {"column", f.column},
                            {"severity", SeverityWord(f.severity)},
                            {"code", CodeName(f.code)},
                            {"text", f.text},
                            {"fix", FixJson(f)}});
        }
        // Names and texts may hold bytes that are no UTF-8: they are replaced, not a failure.
        out << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        return;
    }
    for (const Finding& f : findings) {
        if (!Shown(f, o)) continue;
        std::string shown;
        size_t caret = 0;
        ShowSource(f, shown, caret);
        out << EscapedText(f.file) << ":" << f.line << ":" << f.column << ": " << SeverityWord(f.severity) << ": "
            << EscapedText(f.text) << " [" << CodeName(f.code) << "]\n"
            << std::setw(kLineNumberWidth) << f.line << " | " << shown << "\n"
            << std::string(kLineNumberWidth, ' ') << " | " << std::string(caret, ' ') << "^\n";
    }
}

}  // namespace front::check
