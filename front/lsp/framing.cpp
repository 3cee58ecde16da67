// The framing of the protocol's messages, read with bounded headers and bodies.
#include "front/lsp/framing.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace front::lsp {

namespace {

// One header line without its CR LF; false at the end of the stream or past kLongestHeader.
bool HeaderLine(std::istream& in, std::string& line, bool& end) {
    line.clear();
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (line.size() >= kLongestHeader) return false;
        line.push_back(static_cast<char>(c));
    }
    end = true;
    return false;
}

}  // namespace

Read ReadMessage(std::istream& in, std::string& body) {
    size_t length = 0;
    bool haveLength = false, end = false;
    std::string line;
    for (int n = 0;; n++) {
        if (!HeaderLine(in, line, end)) return end && n == 0 && line.empty() ? Read::End : Read::Bad;
        if (line.empty()) {
            if (n == 0) continue;   // blank lines between messages
            break;
        }
        if (n >= kMostHeaders) return Read::Bad;
        std::string name = line.substr(0, line.find(':'));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name != "content-length" || line.size() <= name.size()) continue;
        std::string value = line.substr(name.size() + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos)
            return Read::Bad;
        length = std::stoull(value);
        haveLength = true;
    }
    if (!haveLength) return Read::Bad;
    if (length > kLargestMessage) {
        char skip[65536];
        for (size_t left = length; left > 0 && in;) left -= static_cast<size_t>(in.read(skip, static_cast<std::streamsize>(std::min(left, sizeof skip))).gcount());
        return Read::TooLarge;
    }
    body.resize(length);
    in.read(body.data(), static_cast<std::streamsize>(length));
    if (static_cast<size_t>(in.gcount()) != length) return Read::Cut;
    return Read::Message;
}

bool WriteMessage(std::ostream& out, const nlohmann::json& message) {
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out << "Content-Length: " << text.size() << "\r\n\r\n" << text;
    return static_cast<bool>(out.flush());
}

}  // namespace front::lsp
