// Parses event files line by line, with one clear message for the first bad line.
#include "front/core/events.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/numbers.h"
#include "front/core/command_line.h"
#include "front/core/given_input.h"
#include "front/core/message_text.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr std::string_view kCommandKind = "command";

// White space between words, as the standard streams take it.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The words of a line, split at white space; views into the line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) i++;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) i++;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty() || s.size() > 12) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    int64_t v = 0;
    for (size_t k = i; k < s.size(); k++) {
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
        v = v * 10 + (s[k] - '0');
    }
    if (i == 1) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// A key written as its code: "0x" and two hexadecimal digits.
bool ParseKeyCode(std::string_view s, char& out) {
    if (s.size() != 4 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    int v = 0;
    for (char c : s.substr(2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    out = static_cast<char>(v);
    return true;
}

// A key that can stand as itself: a visible character that does not start a comment.
bool KeyIsPlain(char c) { return c > ' ' && c <= '~' && c != '#'; }

std::string KeyCode(char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(c));
    return buf;
}

// A command event takes the rest of its line as it stands, "#" included: the command
// language has no comments, and a command may need the character. The kind word must
// be the second word and stand before any "#".
bool CommandText(std::string_view raw, std::string_view& text) {
    size_t i = 0;
    auto skip = [&](bool blanks) {
        while (i < raw.size() && IsSpace(raw[i]) == blanks) i++;
    };
    skip(true);
    size_t timeStart = i;
    skip(false);
    if (i == timeStart || raw.substr(timeStart, i - timeStart).find('#') != std::string_view::npos) return false;
    skip(true);
    if (raw.substr(i, kCommandKind.size()) != kCommandKind) return false;
    i += kCommandKind.size();
    if (i < raw.size() && !IsSpace(raw[i])) return false;
    text = i < raw.size() ? raw.substr(i + 1) : std::string_view{};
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

bool ApplyInputEvent(const Event& e) {
    if (e.kind == Event::Kind::Mouse) {
        GiveMouse(e.x, e.y, e.buttons);
    } else if (e.kind == Event::Kind::Key) {
        const char text[2] = {e.key, e.keySecond};
        GiveKey(text, e.keyLength);
    } else if (e.kind == Event::Kind::Command) {
        return QueueCommandLine(e.command) == CommandLineResult::Queued;
    }
    return true;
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
            if (e.keyLength == 1 && KeyIsPlain(e.key)) return t + "key " + std::string(1, e.key);
            return t + "key " + KeyCode(e.key) + (e.keyLength == 2 ? " " + KeyCode(e.keySecond) : "");
        case Event::Kind::Command:
            return t + "command " + e.command;
        case Event::Kind::Screenshot:
            return t + "screenshot " + e.file;
        case Event::Kind::Dump:
            return t + "dump " + e.file;
        case Event::Kind::SaveState:
            return t + "save-state " + e.file;
        case Event::Kind::Quit:
            break;
    }
    return t + "quit";
}

bool ParseEventLine(std::string_view raw, EventParse& parse, std::optional<Event>& event, std::string& error) {
    event.reset();
    parse.lineNo++;
    auto fail = [&](const std::string& what) {
        error = parse.fileName + ":" + std::to_string(parse.lineNo) + ": " + what;
        return false;
    };
    // A line of a file with CR LF line ends is measured, and read, without its CR.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > kMaxEventLine) return fail("line longer than " + std::to_string(kMaxEventLine) + " characters");
    // A byte-order mark that an editor put at the start is not part of the first line.
    if (parse.lineNo == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
    std::string_view commandText;
    const bool isCommand = CommandText(raw, commandText);
    auto words = Words(isCommand ? raw.substr(0, raw.size() - commandText.size()) : raw.substr(0, raw.find('#')));
    if (words.empty()) return true;
    auto quoted = [](std::string_view w) { return "'" + ShownValue(w) + "'"; };
    if (words[0] == "clock") {
        if (parse.seenEvent || parse.clockSeconds) return fail("a clock line must come first, once");
        if (words.size() != 2) return fail("expected: clock HH:MM:SS[.hh]");
        parse.clockSeconds = ParseClock(words[1]);
        if (!parse.clockSeconds) return fail("bad clock time " + quoted(words[1]) + ", expected HH:MM:SS[.hh]");
        return true;
    }
    Event e;
    if (!ParseInt(words[0], 0, kLatestEventMs, e.timeMs))
        return fail("bad time " + quoted(words[0]) + ", expected whole milliseconds");
    if (e.timeMs < parse.lastTime)
        return fail("time " + ShownValue(words[0]) + " is earlier than the event before it");
    if (words.size() < 2) return fail("missing event kind after the time");
    const std::string_view kind = words[1];
    int64_t v[3];
    if (isCommand || kind == kCommandKind) {
        if (!isCommand || TrimTrailingBlanks(commandText).find_first_not_of(' ') == std::string_view::npos)
            return fail("expected: T command TEXT");
        // A command line cannot hold a line break, which the queue would refuse at run time.
        if (commandText.find('\r') != std::string_view::npos) return fail("a command cannot hold a carriage return");
        e.kind = Event::Kind::Command;
        e.command = std::string(commandText);
    } else if (kind == "mouse") {
        if (words.size() != 5) return fail("expected: T mouse X Y B");
        if (!ParseInt(words[2], -32768, 32767, v[0]) || !ParseInt(words[3], -32768, 32767, v[1]))
            return fail("mouse position must be signed 16-bit whole numbers");
        if (!ParseInt(words[4], 0, 7, v[2])) return fail("mouse button mask must be 0 to 7");
        e.kind = Event::Kind::Mouse;
        e.x = static_cast<int>(v[0]);
        e.y = static_cast<int>(v[1]);
        e.buttons = static_cast<int>(v[2]);
    } else if (kind == "key") {
        e.kind = Event::Kind::Key;
        e.keyLength = static_cast<int>(words.size()) - 2;
        bool ok = words.size() == 3 && words[2].size() == 1 && KeyIsPlain(words[2][0]);
        if (ok) e.key = words[2][0];
        else ok = (words.size() == 3 || words.size() == 4) && ParseKeyCode(words[2], e.key) &&
                  (words.size() == 3 || ParseKeyCode(words[3], e.keySecond));
        if (!ok) return fail("expected: T key C, with C one printable character, or T key 0xHH [0xHH]");
    } else if (kind == "screenshot" || kind == "dump" || kind == "save-state") {
        if (words.size() != 3) return fail("expected: T " + std::string(kind) + " FILE");
        e.kind = kind == "dump" ? Event::Kind::Dump : kind == "save-state" ? Event::Kind::SaveState : Event::Kind::Screenshot;
        e.file = std::string(words[2]);
    } else if (kind == "quit") {
        if (words.size() != 2) return fail("expected: T quit");
        e.kind = Event::Kind::Quit;
        parse.seenQuit = true;
    } else {
        return fail("unknown event " + quoted(kind) + " (mouse, key, command, screenshot, dump, save-state, quit)");
    }
    parse.lastTime = e.timeMs;
    parse.seenEvent = true;
    event = std::move(e);
    return true;
}

bool ParseEvents(std::string_view text, const std::string& fileName, EventScript& out, std::string& error) {
    out = EventScript{};
    EventParse parse;
    parse.fileName = fileName;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::optional<Event> e;
        if (!ParseEventLine(text.substr(pos, end - pos), parse, e, error)) return false;
        if (e) out.events.push_back(std::move(*e));
        pos = end + 1;
    }
    out.clockSeconds = parse.clockSeconds;
    return true;
}

}  // namespace front
