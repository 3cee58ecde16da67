// Byte columns to the protocol's UTF-16 characters and back, and file addresses.
#include "front/lsp/positions.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "front/core/json_writer.h"

namespace front::lsp {

namespace {

// The length of the UTF-8 sequence a byte begins, 1 for a byte that begins none (a
// document's text came in a JSON string, so it is valid UTF-8 throughout).
size_t SequenceLength(std::string_view s, size_t i) {
    size_t valid = 0;
    const size_t n = Utf8Length(s, i, valid);
    return n == 0 ? 1 : n;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view Lines::Line(int line) const {
    if (line < 0 || line >= map.Lines()) return {};
    size_t from = map.LineStart(line + 1), to = std::min(map.LineEnd(line + 1), text.size());
    return from <= to ? text.substr(from, to - from) : std::string_view();
}

nlohmann::json Lines::Position(int line, int column) const {
    std::string_view l = Line(line - 1);
    size_t bytes = std::min(static_cast<size_t>(std::max(column - 1, 0)), l.size());
    int units = 0;
    for (size_t i = 0; i < bytes;) {
        size_t n = SequenceLength(l, i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return {{"line", line - 1}, {"character", units}};
}

int PositionNumber(const nlohmann::json& position, const char* name, int otherwise) {
    auto it = position.find(name);
    if (it == position.end()) return position.value(name, otherwise);   // also the type error of a non-object
    if (it->is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(it->get<uint64_t>(), INT_MAX));
    if (it->is_number_integer()) return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), 0, INT_MAX));
    if (it->is_number_float()) {
        const double v = it->get<double>();
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, static_cast<double>(INT_MAX))) : 0;
    }
    return it->get<int>();   // the library's type error
}

size_t Lines::Offset(const nlohmann::json& position) const {
    int line = PositionNumber(position, "line"), character = PositionNumber(position, "character");
    line = std::clamp(line, 0, map.Lines() - 1);
    std::string_view l = Line(line);
    size_t i = 0;
    for (int units = 0; i < l.size() && units < character;) {
        size_t n = SequenceLength(l, i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return map.LineStart(line + 1) + i;
}

std::string PathOfUri(const std::string& uri) {
    constexpr std::string_view kFile = "file://";
    if (uri.compare(0, kFile.size(), kFile) != 0) return "";
    std::string path;
    for (size_t i = kFile.size(); i < uri.size(); i++) {
        if (uri[i] == '%' && i + 2 < uri.size() && Hex(uri[i + 1]) >= 0 && Hex(uri[i + 2]) >= 0) {
            path.push_back(static_cast<char>(Hex(uri[i + 1]) * 16 + Hex(uri[i + 2])));
            i += 2;
        } else {
            path.push_back(uri[i]);
        }
    }
    return path.empty() || path.front() != '/' ? "" : path;
}

std::string UriOfPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) uri.push_back(static_cast<char>(c));
        else uri += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
    return uri;
}

}  // namespace front::lsp
