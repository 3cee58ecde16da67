// Outcome checks of a headless run: the check lines, the dump paths and the files they read.
#include "support/expect.h"

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pc/machine.h"
#include "support/gif_reading.h"

namespace expect {

// Reads one check line, splits it into words and compares what it asks for with an Outcome. Check
// takes the first word as a verb and tries the forms in turn: first those on the exit code,
// output, files and pixels, then those that need a dumped state. The "dump" and "png" lines store
// what they read in the Outcome, so they have to come before the lines that rely on it. State
// checks reach their values through At, FindWindow and LinesOf, and a failure comes back as a text
// that shows what was found.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        // Blanks only separate words, so several in a row make no empty word; an empty word has to
        // be written as "".
        if (line[i] == ' ') {
            i++;
            continue;
        }
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            for (i++; i < line.size() && line[i] != '"'; i++) {
                // Steps over the backslash, so the quote after it is stored and does not end the
                // word: "a \"b\"" gives a "b". A backslash before another character is kept as it
                // stands.
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') i++;
                w.text.push_back(line[i]);
            }
            if (i >= line.size()) {
                error = "unclosed quote";
                return false;
            }
            i++;
        } else {
            while (i < line.size() && line[i] != ' ') w.text.push_back(line[i++]);
        }
        words.push_back(w);
    }
    return true;
}

namespace {

// A dotted path into a dump; array steps count from 1, as slots and positions do.
const Json* At(const Json& root, const std::string& path) {
    const Json* j = &root;
    size_t start = 0;
    // The bound includes path.size(), so a path that ends in a dot still gets its last, empty step
    // looked up instead of having it dropped.
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string step = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (j->is_array()) {
            // Only digits may reach stoul, which would throw on an empty step or on letters.
            if (step.empty() || step.find_first_not_of("0123456789") != std::string::npos) return nullptr;
            size_t k = std::stoul(step);
            if (k < 1 || k > j->size()) return nullptr;
            // In "windows.2.title" the step "2" picks the element at index 1, and "title" is then
            // looked up in that window.
            j = &(*j)[k - 1];
        } else if (j->is_object() && j->contains(step)) {
            j = &(*j)[step];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return j;
}

}  // namespace

// The tolerance is relative for large numbers and absolute for small ones: 1e-9 when a is 0.5, but
// 0.001 when a is 1000000. It scales with a only, so the order of the arguments can matter at the
// very edge.
bool SameNumber(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fabs(a)); }

namespace {

// The value a check line writes: a quoted text, true or false, or a number.
bool ValueMatches(const Json& actual, const Word& v) {
    // Quoting decides the type: "5" in quotes matches only a text, while a bare 5 matches only a
    // number.
    if (v.quoted) return actual.is_string() && actual.get<std::string>() == v.text;
    if (v.text == "true" || v.text == "false") return actual.is_boolean() && actual.get<bool>() == (v.text == "true");
    char* end = nullptr;
    double d = std::strtod(v.text.c_str(), &end);
    // strtod has to use up the whole word, so 12x is refused instead of being read as 12.
    return end && *end == '\0' && !v.text.empty() && actual.is_number() && SameNumber(actual.get<double>(), d);
}

// The highest window slot in use with this title (as the shell looks windows up), or 0.
int FindWindow(const Json& dump, const std::string& title) {
    int found = 0;
    for (size_t i = 0; i < dump["windows"].size(); i++) {
        const Json& w = dump["windows"][i];
        // There is no break, so a later match replaces an earlier one: with the title in slots 2
        // and 5 the result is 5.
        if (w["layer"].get<int>() > 0 && w["title"].get<std::string>() == title) found = static_cast<int>(i) + 1;
    }
    return found;
}

std::vector<std::string> LinesOf(const Json& dump, int slot) {
    std::vector<std::string> texts;
    for (const Json& l : dump["lines"])
        if (l["owner"].get<int>() == slot) texts.push_back(l["text"].get<std::string>());
    return texts;
}

// The text has to equal a whole line owned by a "Message Box" window in use; a part of a line does
// not count. Owners count from 1, hence the index plus one.
bool HasBox(const Json& dump, const std::string& text) {
    for (size_t i = 0; i < dump["windows"].size(); i++) {
        const Json& w = dump["windows"][i];
        if (w["layer"].get<int>() < 1 || w["title"].get<std::string>() != "Message Box") continue;
        for (const std::string& t : LinesOf(dump, static_cast<int>(i) + 1))
            if (t == text) return true;
    }
    return false;
}

std::string Quote(const std::vector<std::string>& texts) {
    std::string s;
    for (const auto& t : texts) s += " \"" + t + "\"";
    return s;
}

bool ReadGif(const std::string& path, std::string& error) {
    testing_support::GifSummary gif = testing_support::ReadGif(path);
    error = gif.error;
    // A readable file still fails with a single frame, as the check asks for a recording in which
    // at least one picture follows another.
    if (error.empty() && gif.frames < 2) error = "fewer than two frames";
    return error.empty();
}

}  // namespace

// Checks one line against the outcome; returns an empty text when it holds, otherwise what is wrong.
std::string Check(const std::string& line, Outcome& o) {
    std::vector<Word> w;
    std::string error;
    if (!SplitWords(line, w, error)) return error;
    if (w.empty()) return "";
    // A word that is not there reads as 0 here, and as an empty name in file().
    auto n = [&](size_t i) { return i < w.size() ? std::atof(w[i].text.c_str()) : 0.0; };
    const std::string& verb = w[0].text;
    const bool plain = !w[0].quoted;
    auto file = [&](size_t i) { return o.dir + "/" + (i < w.size() ? w[i].text : std::string()); };

    if (plain && verb == "exit" && w.size() == 2)
        return o.exitCode == n(1) ? "" : "exit code " + std::to_string(o.exitCode) + "\n" + o.err;
    if (plain && verb == "stderr" && w.size() == 3 && w[1].text == "has")
        return o.err.find(w[2].text) != std::string::npos ? "" : "stderr was: " + o.err;
    if (plain && verb == "stdout" && w.size() == 3 && w[1].text == "has")
        return o.out.find(w[2].text) != std::string::npos ? "" : "stdout was: " + o.out;
    if (plain && verb == "stdout" && w.size() == 3 && w[1].text == "lines") {
        // Counts line ends, so a last line without one is not included: "a\nb" counts as 1.
        auto lines = std::count(o.out.begin(), o.out.end(), '\n');
        return lines == n(2) ? "" : std::to_string(lines) + " lines on stdout: " + o.out;
    }
    if (plain && verb == "dump" && w.size() == 2) {
        try {
            o.dump = Json::parse(testing_support::ReadFile(file(1)));
        } catch (const std::exception& e) {
            // Drops the state of an earlier dump, so that later lines report a missing state
            // instead of checking the old one.
            o.dump = nullptr;
            return std::string("no readable dump: ") + e.what();
        }
        return "";
    }
    if (plain && verb == "png" && w.size() == 2) {
        // Stays in the outcome, where the "pixel" lines that follow read it.
        o.picture = testing_support::ReadPng(file(1));
        bool ok = o.picture.width == pc::kScreenWidth && o.picture.height == pc::kScreenHeight &&
                  o.picture.paletteIsMachine;
        return ok ? "" : "not a 640 x 480 PNG with the machine's palette";
    }
    if (plain && verb == "gif" && w.size() == 2) return ReadGif(file(1), error) ? "" : error;
    if (plain && verb == "pixel" && w.size() == 4) {
        int x = static_cast<int>(n(1)), y = static_cast<int>(n(2));
        if (x < 0 || y < 0 || x >= pc::kScreenWidth || y >= pc::kScreenHeight) return "pixel off the screen";
        // Without a loaded picture the colour comes from the machine's live screen.
        int c = o.picture.index.empty() ? pc::M().pixels[y][x] : o.picture.At(x, y);
        return c == n(3) ? "" : "colour " + std::to_string(c);
    }

    // Everything else reads the state.
    if (o.dump.is_null()) return "no state to check (name a dump with: dump FILE)";
    const Json& d = o.dump;
    if (plain && verb == "windows" && w.size() == 2) {
        int used = 0;
        for (const Json& win : d["windows"]) used += win["layer"].get<int>() > 0;
        return used == n(1) ? "" : std::to_string(used) + " windows in use";
    }
    // The word count is even because field and value come in pairs after the verb and the title.
    // With two words the line only asks that the window exists.
    if (plain && verb == "window" && w.size() >= 2 && w[1].quoted && w.size() % 2 == 0) {
        int slot = FindWindow(d, w[1].text);
        if (slot == 0) return "no window of that title";
        for (size_t i = 2; i + 1 < w.size(); i += 2) {
            const Json* field = At(d["windows"][slot - 1], w[i].text);
            if (!field || !ValueMatches(*field, w[i + 1])) return w[i].text + " is " + (field ? field->dump() : "missing");
        }
        return "";
    }
    if (plain && verb == "no" && w.size() == 3 && (w[1].text == "window" || w[1].text == "box") && w[2].quoted) {
        bool present = w[1].text == "window" ? FindWindow(d, w[2].text) != 0 : HasBox(d, w[2].text);
        return present ? "it is there" : "";
    }
    if (plain && verb == "box" && w.size() == 2 && w[1].quoted) return HasBox(d, w[1].text) ? "" : "no such box";
    if (plain && verb == "lines" && w.size() >= 2) {
        // A quoted word names the window by title, a bare one gives its slot number directly.
        int slot = w[1].quoted ? FindWindow(d, w[1].text) : static_cast<int>(n(1));
        if (slot < 1) return "no window of that title";
        std::vector<std::string> want;
        for (size_t i = 2; i < w.size(); i++) want.push_back(w[i].text);
        std::vector<std::string> got = LinesOf(d, slot);
        // Number, order and texts must all agree; a line that lists no texts asks for a window
        // without lines.
        return got == want ? "" : "lines are" + Quote(got);
    }
    // The verb is itself the path here, as in: windows.1.layer >= 2. "=" compares texts, truth
    // values and numbers, ">=" numbers only.
    if (plain && w.size() == 3 && (w[1].text == "=" || w[1].text == ">=")) {
        const Json* field = At(d, verb);
        if (!field) return "no such field";
        if (w[1].text == "=") return ValueMatches(*field, w[2]) ? "" : "it is " + field->dump();
        return field->is_number() && field->get<double>() >= n(2) ? "" : "it is " + field->dump();
    }
    return "not a check this test knows";
}

}  // namespace expect
