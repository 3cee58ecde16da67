// Parses event files line by line, with one clear message for the first bad line.
#include "front/common/events.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "front/common/message_text.h"
#include "pc/machine.h"

namespace front {

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty() || s.size() > 12) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); k++)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    int64_t v = std::stoll(s);
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

std::optional<double> ParseClock(std::string_view t) {
    int h, m, s, hh = 0, n = 0;
    std::string text(t);
    if (text.size() == 8) {
        if (std::sscanf(text.c_str(), "%2d:%2d:%2d%n", &h, &m, &s, &n) != 3 || n != 8) return std::nullopt;
    } else if (text.size() == 11) {
        if (std::sscanf(text.c_str(), "%2d:%2d:%2d.%2d%n", &h, &m, &s, &hh, &n) != 4 || n != 11) return std::nullopt;
    } else {
        return std::nullopt;
    }
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
    if (h > 23 || m > 59 || s > 59 || hh > 99) return std::nullopt;
    return h * 3600.0 + m * 60.0 + s + hh / 100.0;
}

std::string FormatClock(double seconds) {
    long hundredths = std::lround(seconds * 100.0) % 8640000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld.%02ld", hundredths / 360000, (hundredths / 6000) % 60,
                  (hundredths / 100) % 60, hundredths % 100);
    return buf;
}

void ApplyInputEvent(const Event& e) {
    if (e.kind == Event::Kind::Mouse) {
        pc::SetMouseHardware(e.x, e.y, e.buttons);
    } else if (e.kind == Event::Kind::Key) {
        pc::PushKey(&e.key, 1);
    }
}

int64_t InputTimeMs(int64_t timeUs, int64_t previousUs) {
    int64_t ms = (timeUs + 999) / 1000;
    // A replay applies the event at the first call that reaches its time; when that was
    // an earlier call at this same machine time, only the next millisecond is left.
    if (ms * 1000 == timeUs && previousUs == timeUs) ms++;
    return ms;
}

std::string FormatEvent(const Event& e) {
    std::string t = std::to_string(e.timeMs) + " ";
    switch (e.kind) {
        case Event::Kind::Mouse:
            return t + "mouse " + std::to_string(e.x) + " " + std::to_string(e.y) + " " + std::to_string(e.buttons);
        case Event::Kind::Key:
            return t + "key " + std::string(1, e.key);
        case Event::Kind::Screenshot:
            return t + "screenshot " + e.file;
        case Event::Kind::Dump:
            return t + "dump " + e.file;
        case Event::Kind::Quit:
            break;
    }
    return t + "quit";
}

bool ParseEvents(std::string_view text, const std::string& fileName, EventScript& out, std::string& error) {
    out = EventScript{};
    // A byte-order mark that an editor put at the start is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int64_t lastTime = 0;
    int lineNo = 0;
    bool seenEvent = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        lineNo++;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view line = raw.substr(0, raw.find('#'));
        auto words = Words(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& what) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (words[0] == "clock") {
            if (seenEvent || out.clockSeconds) return fail("a clock line must come first, once");
            if (words.size() != 2) return fail("expected: clock HH:MM:SS[.hh]");
            out.clockSeconds = ParseClock(words[1]);
            if (!out.clockSeconds) return fail("bad clock time '" + ShownValue(words[1]) + "', expected HH:MM:SS[.hh]");
            continue;
        }
        Event e;
        if (!ParseInt(words[0], 0, int64_t{1} << 40, e.timeMs))
            return fail("bad time '" + ShownValue(words[0]) + "', expected whole milliseconds");
        if (e.timeMs < lastTime) return fail("time " + ShownValue(words[0]) + " is earlier than the event before it");
        if (words.size() < 2) return fail("missing event kind after the time");
        const std::string& kind = words[1];
        int64_t v[3];
        if (kind == "mouse") {
            if (words.size() != 5) return fail("expected: T mouse X Y B");
            if (!ParseInt(words[2], -32768, 32767, v[0]) || !ParseInt(words[3], -32768, 32767, v[1]))
                return fail("mouse position must be signed 16-bit whole numbers");
            if (!ParseInt(words[4], 0, 7, v[2])) return fail("mouse button mask must be 0 to 7");
            e.kind = Event::Kind::Mouse;
            e.x = static_cast<int>(v[0]);
            e.y = static_cast<int>(v[1]);
            e.buttons = static_cast<int>(v[2]);
        } else if (kind == "key") {
            if (words.size() != 3 || words[2].size() != 1 || !std::isgraph(static_cast<unsigned char>(words[2][0])))
                return fail("expected: T key C, with C one printable character");
            e.kind = Event::Kind::Key;
            e.key = words[2][0];
        } else if (kind == "screenshot" || kind == "dump") {
            if (words.size() != 3) return fail("expected: T " + kind + " FILE");
            e.kind = kind == "dump" ? Event::Kind::Dump : Event::Kind::Screenshot;
            e.file = words[2];
        } else if (kind == "quit") {
            if (words.size() != 2) return fail("expected: T quit");
            e.kind = Event::Kind::Quit;
        } else {
            return fail("unknown event '" + ShownValue(kind) + "' (mouse, key, screenshot, dump, quit)");
        }
        lastTime = e.timeMs;
        seenEvent = true;
        out.events.push_back(e);
        if (end == text.size()) break;
    }
    return true;
}

}  // namespace front
