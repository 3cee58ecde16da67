// Byte columns to the protocol's UTF-16 characters and back, and file addresses.
#include "front/lsp/positions.h"

#include <algorithm>
#include <cctype>

namespace front::lsp {

namespace {

// The length of the UTF-8 sequence a byte begins, 1 for a byte that begins none.
size_t SequenceLength(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n == 1 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; k++)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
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

size_t Lines::Offset(const nlohmann::json& position) const {
    int line = position.value("line", 0), character = position.value("character", 0);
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
