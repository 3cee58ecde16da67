// The findings' fixes applied to a script's bytes, and the unified diff that shows them.
#include "checker/fix.h"

#include <algorithm>

namespace front::check {

std::string ApplyFixes(std::string_view text, const std::vector<Finding>& findings, const std::string& file,
                       std::vector<Finding>& applied) {
    struct Taken {
        size_t from, to;
    };
    std::vector<Taken> taken;
    std::vector<Edit> edits;
    auto overlaps = [&taken](const Edit& e) {
        for (const Taken& t : taken)
            if (e.offset <= t.to && t.from <= e.offset + e.length) return true;   // touching counts: order unsure
        return false;
    };
    for (const Finding& f : findings) {
        if (f.file != file || f.fix.empty()) continue;
        bool fits = std::none_of(f.fix.begin(), f.fix.end(), [&](const Edit& e) {
            return overlaps(e) || e.offset + e.length > text.size();
        });
        if (!fits) continue;
        for (const Edit& e : f.fix) {
            taken.push_back({e.offset, e.offset + e.length});
            edits.push_back(e);
        }
        applied.push_back(f);
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
    std::string out;
    size_t at = 0;
    for (const Edit& e : edits) {
        out.append(text.substr(at, e.offset - at));
        out.append(e.text);
        at = e.offset + e.length;
    }
    out.append(text.substr(at));
    return out;
}

namespace {

constexpr size_t kContext = 3;

struct Lines {
    std::vector<std::string_view> lines;   // each with its line feed, when it has one
    explicit Lines(std::string_view text) {
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string_view::npos ? text.size() : end + 1;
            lines.push_back(text.substr(at, end - at));
            at = end;
        }
    }
};

void AddLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out.append(line);
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

std::string Range(size_t start, size_t count) {
    return std::to_string(count == 0 ? start : start + 1) + (count == 1 ? "" : "," + std::to_string(count));
}

}  // namespace

std::string UnifiedDiff(const std::string& name, std::string_view before, std::string_view after) {
    if (before == after) return "";
    Lines a(before), b(after);
    // Fixes change lines in place, never their number; where the numbers differ, the whole
    // file is one change.
    std::vector<bool> changed;
    if (a.lines.size() == b.lines.size())
        for (size_t i = 0; i < a.lines.size(); i++) changed.push_back(a.lines[i] != b.lines[i]);
    std::string out = "--- " + name + "\n+++ " + name + "\n";
    if (changed.empty()) {
        out += "@@ -" + Range(0, a.lines.size()) + " +" + Range(0, b.lines.size()) + " @@\n";
        for (std::string_view l : a.lines) AddLine(out, '-', l);
        for (std::string_view l : b.lines) AddLine(out, '+', l);
        return out;
    }
    size_t n = changed.size();
    for (size_t i = 0; i < n;) {
        if (!changed[i]) {
            i++;
            continue;
        }
        // A hunk: from the first change, through changes no more than twice the context apart.
        size_t first = i, last = i;
        for (size_t j = i + 1; j < n && j <= last + 2 * kContext; j++)
            if (changed[j]) last = j;
        size_t from = first >= kContext ? first - kContext : 0, to = std::min(n, last + kContext + 1);
        out += "@@ -" + Range(from, to - from) + " +" + Range(from, to - from) + " @@\n";
        for (size_t j = from; j < to; j++) {
            if (!changed[j]) {
                AddLine(out, ' ', a.lines[j]);
                continue;
            }
            size_t k = j;
            while (k < to && changed[k]) k++;
            for (size_t m = j; m < k; m++) AddLine(out, '-', a.lines[m]);
            for (size_t m = j; m < k; m++) AddLine(out, '+', b.lines[m]);
            j = k - 1;
        }
        i = to;
    }
    return out;
}

}  // namespace front::check
