// Runs every example of the user guide headless and checks the outcome the guide states next to it.
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/expect.h"
#include "front/host/snapshot.h"
#include "front/core/events.h"
#include "front/headless/headless.h"
#include "support/help_text.h"
#include "support/support.h"

namespace {

using expect::Json;
using testing_support::ReadFile;
using testing_support::TempDir;

// Length in machine milliseconds of an example run in this process, unless its expect block holds
// a line such as "run 500". Examples with a console block ignore it, as their command lines decide
// the length.
constexpr int64_t kDefaultRunMs = 3000;
const std::string kGuide = TIVORA_SOURCE_DIR "/docs/guide.md";

// One fenced block. An info string "app demo.app lf" gives kind "app" and args "demo.app" and
// "lf"; the fence lines themselves are not kept in lines.
struct Block {
    std::string kind;                  // app, events, console, json, expect
    std::vector<std::string> args;     // the rest of the info string
    std::vector<std::string> lines;
    int line = 0;                      // where it opens in the guide
};

// An example: the blocks up to and including the expect block that closes it.
struct Example {
    std::vector<Block> blocks;
    Block expect;
};

struct Guide {
    std::vector<Example> examples;
    std::vector<std::string> faults;   // blocks that belong to no example, or that no test can run
    // Counts fenced blocks of every kind, also those that end up in no example, so the total can
    // be held against what the examples contain.
    int blockCount = 0;
};

// Walks the text line by line with one bit of state: whether a block is open. Line numbers start
// at 1, so faults and traces point at the right place in the guide.
std::vector<Block> FencedBlocks(const std::string& text, std::vector<std::string>& faults) {
    std::vector<Block> blocks;
    std::istringstream in(text);
    std::string line;
    Block* open = nullptr;
    for (int no = 1; std::getline(in, line); no++) {
        if (open) {
            // Only a line of exactly three backticks closes a block; a fence with more text after
            // it counts as content here.
            if (line == "```") open = nullptr;
            else open->lines.push_back(line);
            continue;
        }
        if (line.rfind("```", 0) != 0) continue;
        Block b;
        b.line = no;
        std::istringstream info(line.substr(3));
        info >> b.kind;
        for (std::string a; info >> a;) b.args.push_back(a);
        blocks.push_back(b);
        // The pointer into the vector stays valid because nothing is pushed while a block is open;
        // a push could move the elements.
        open = &blocks.back();
    }
    if (open) faults.push_back("line " + std::to_string(open->line) + ": block never closed");
    return blocks;
}

// Groups the blocks into examples: runnable blocks gather in pending until an expect block closes
// them, then pending starts afresh. Whatever does not fit this pattern becomes a fault instead of
// being dropped silently.
Guide ReadGuide() {
    Guide g;
    std::vector<Block> blocks = FencedBlocks(ReadFile(kGuide), g.faults);
    g.blockCount = static_cast<int>(blocks.size());
    const std::set<std::string> runnable = {"app", "events", "console", "json"};
    Example pending;
    for (const Block& b : blocks) {
        std::string where = "line " + std::to_string(b.line) + ": ";
        if (b.kind == "expect") {
            if (pending.blocks.empty()) g.faults.push_back(where + "an expect block with nothing to run before it");
            pending.expect = b;
            g.examples.push_back(pending);
            pending = Example{};
        } else if (runnable.count(b.kind)) {
            pending.blocks.push_back(b);
        } else {
            g.faults.push_back(where + "a block of kind '" + b.kind + "' that no test runs");
        }
    }
    // Blocks left over after the last expect block would never run, so the first of them is
    // reported.
    if (!pending.blocks.empty())
        g.faults.push_back("line " + std::to_string(pending.blocks.front().line) + ": blocks without an expect block");
    return g;
}

// The guide is read and parsed on the first call and shared by the tests after that.
const Guide& TheGuide() {
    static const Guide g = ReadGuide();
    return g;
}

// The script's line ends: CR LF unless the info string asks for a lone LF or CR.
std::string ScriptText(const Block& b) {
    std::string end = "\r\n";
    for (const auto& a : b.args) {
        if (a == "lf") end = "\n";
        if (a == "cr") end = "\r";
    }
    std::string text;
    // The last line gets its line end too, so a script of one line "SAY Hi" becomes "SAY Hi" plus
    // CR LF by default.
    for (const auto& l : b.lines) text += l + end;
    return text;
}

// The first argument that is not a line-end word is the file name, so "app lf demo.app" and "app
// demo.app lf" both write demo.app.
std::string ScriptName(const Block& b) {
    for (const auto& a : b.args)
        if (a != "lf" && a != "cr") return a;
    return "start.app";
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// The keys of each object exactly, in order, with equal values; an array holds the
// excerpt's entries first.
bool Matches(const Json& excerpt, const Json& real, const std::string& path, std::string& why) {
    // Recurses through objects and arrays and stops at the first difference, leaving its place in
    // why. Array entries are counted from 1 in that path, so the first window reads
    // "d.json.windows.1".
    if (excerpt.is_object()) {
        if (!real.is_object()) return why = path + " is no object", false;
        std::vector<std::string> a, b;
        for (auto it = excerpt.begin(); it != excerpt.end(); ++it) a.push_back(it.key());
        for (auto it = real.begin(); it != real.end(); ++it) b.push_back(it.key());
        // Comparing the key lists first guarantees that every key looked up below exists on both
        // sides.
        if (a != b) return why = path + ": the keys differ from the dump's", false;
        for (const auto& k : a)
            if (!Matches(excerpt[k], real[k], path + "." + k, why)) return false;
        return true;
    }
    if (excerpt.is_array()) {
        // An excerpt of two entries matches a dump of three, but not a dump of one; the check also
        // keeps real[i] in range.
        if (!real.is_array() || real.size() < excerpt.size()) return why = path + ": fewer entries in the dump", false;
        for (size_t i = 0; i < excerpt.size(); i++)
            if (!Matches(excerpt[i], real[i], path + "." + std::to_string(i + 1), why)) return false;
        return true;
    }
    if (excerpt.is_number() && real.is_number() && expect::SameNumber(excerpt.get<double>(), real.get<double>()))
        return true;
    if (excerpt == real) return true;
    why = path + " is " + real.dump() + " in the dump";
    return false;
}

// Turns "$ tivora --until 500" into the arguments "--until" and "500". A non-empty fault is the
// only sign of failure, since an empty result is also what a bare "$ tivora" gives.
std::vector<std::string> CommandWords(const std::string& line, std::string& fault) {
    std::vector<expect::Word> words;
    std::vector<std::string> args;
    if (line.rfind("$ tivora", 0) != 0 || !expect::SplitWords(line.substr(2), words, fault)) {
        // SplitWords is skipped when the prefix is wrong, so fault is still empty then and gets
        // this text.
        if (fault.empty()) fault = "a console line that is not '$ tivora ...'";
        return args;
    }
    for (size_t i = 1; i < words.size(); i++) args.push_back(words[i].text);
    return args;
}

// Writes the example's files to a fresh folder, runs it, then holds the outcome against the json
// blocks and the remaining expect lines. A failed ASSERT leaves only this function, so the caller
// goes on with the next example.
void RunExample(const Example& ex) {
    int64_t runMs = kDefaultRunMs;
    bool withStart = true;
    std::vector<std::string> checks;
    for (const auto& l : ex.expect.lines) {
        if (l.rfind("run ", 0) == 0) runMs = std::stoll(l.substr(4));
        else if (l == "without start.app") withStart = false;
        else checks.push_back(l);
    }
    TempDir dir;
    std::vector<const Block*> consoles, jsons;
    std::string events;
    bool wroteStart = false;
    for (const Block& b : ex.blocks) {
        if (b.kind == "app") {
            dir.Write(ScriptName(b), ScriptText(b));
            // Accumulates over all app blocks, so a later demo.app does not undo an earlier
            // start.app.
            wroteStart |= ScriptName(b) == "start.app";
        } else if (b.kind == "events") {
            ASSERT_TRUE(b.args.empty()) << "an event file of the guide is always the file 'events'";
            events = Joined(b.lines);
            // Events are kept as text for the run in this process and also written out, so that a
            // console line can name the file.
            dir.Write("events", events);
        } else if (b.kind == "console") {
            consoles.push_back(&b);
        } else {
            jsons.push_back(&b);
        }
    }
    // An example that brings no start.app gets an empty one, unless its expect block says "without
    // start.app".
    if (withStart && !wroteStart) dir.Write("start.app", "");
    ASSERT_TRUE(withStart || !wroteStart) << "'without start.app' beside a start.app";

    expect::Outcome o;
    o.dir = dir.path();
    if (consoles.empty()) {
        ASSERT_TRUE(jsons.empty()) << "a json block needs a console block that writes its file";
        front::HeadlessOptions h;
        std::string error;
        ASSERT_TRUE(front::ParseEvents(events, "events", h.script, error)) << error;
        // A clock line is only parsed into the script; it has to be copied to the options to be
        // passed on as the run's clock.
        if (h.script.clockSeconds) h.clockSeconds = *h.script.clockSeconds;
        h.untilMs = runMs;
        front::RunHeadless(h);
        o.dump = front::StateDump();
    }
    for (const Block* c : consoles) {
        for (const auto& line : c->lines) {
            // Only the last command line of an example may fail. Its exit code, output and error
            // text replace the earlier ones and are what the checks see.
            ASSERT_EQ(o.exitCode, 0) << "an earlier command line failed: " << o.err << o.out;
            std::string fault;
            std::vector<std::string> args = CommandWords(line, fault);
            ASSERT_TRUE(fault.empty()) << fault << ": " << line;
            testing_support::ExeResult r = testing_support::RunExe(args, dir.path());
            o.exitCode = r.exitCode;
            o.out = r.out;
            o.err = r.err;
        }
    }
    for (const Block* j : jsons) {
        ASSERT_EQ(j->args.size(), 1u) << "a json block names the file it shows";
        Json real, excerpt;
        // A file that was never written reads as empty text, which is no JSON, so the example
        // stops here.
        ASSERT_NO_THROW(real = Json::parse(ReadFile(dir.File(j->args[0]))));
        ASSERT_NO_THROW(excerpt = Json::parse(Joined(j->lines))) << "the block is no JSON";
        std::string why;
        EXPECT_TRUE(Matches(excerpt, real, j->args[0], why)) << why;
    }
    // Check returns an empty string when the line holds, otherwise the reason, and EXPECT lets the
    // remaining lines be tried too.
    for (const auto& check : checks) EXPECT_EQ(expect::Check(check, o), "") << "expect: " << check;
}

// One test for all examples: the guide changes without a rebuild, so a list of tests
// taken from it at build time could go stale and leave new examples unrun.
TEST(Guide, EveryExampleRunsAsTheGuideSays) {
    for (const Example& ex : TheGuide().examples) {
        SCOPED_TRACE("the example at docs/guide.md:" + std::to_string(ex.blocks.front().line));
        RunExample(ex);
    }
}

TEST(Guide, EveryBlockIsPartOfARunExample) {
    const Guide& g = TheGuide();
    for (const auto& f : g.faults) ADD_FAILURE() << "docs/guide.md " << f;
    EXPECT_GT(g.examples.size(), 20u);
    size_t inExamples = 0;
    // Each example accounts for its blocks plus its expect block: app, events and expect make 2 +
    // 1 = 3. The sum equals blockCount only if no block was left out.
    for (const auto& ex : g.examples) inExamples += ex.blocks.size() + 1;
    EXPECT_EQ(inExamples, static_cast<size_t>(g.blockCount));
}

// The names of the options that --help lists.
std::set<std::string> HelpOptions() {
    std::set<std::string> names;
    for (const testing_support::HelpOption& option : testing_support::HelpOptions())
        names.insert(option.names.begin(), option.names.end());
    return names;
}

// Both ways: every option of --help is in the guide's table, and the table has no other.
TEST(Guide, OptionsTableMatchesHelp) {
    std::string guide = ReadFile(kGuide);
    size_t from = guide.find("## Command-line options");
    ASSERT_NE(from, std::string::npos);
    size_t to = guide.find("\n## ", from + 1);
    // When no further heading follows, to is npos and the section runs to the end of the guide.
    std::istringstream section(guide.substr(from, to - from));
    std::set<std::string> table;
    for (std::string line; std::getline(section, line);) {
        if (line.rfind("| `-", 0) != 0) continue;
        std::string cell = line.substr(1, line.find('|', 1) - 1);
        // Steps from one opening backtick to the next by way of the closing one. A name ends at a
        // backtick or a space, so a cell showing "--until N" in backticks yields "--until".
        for (size_t p = cell.find('`'); p != std::string::npos; p = cell.find('`', cell.find('`', p + 1) + 1)) {
            size_t end = cell.find_first_of("` ", p + 1);
            table.insert(cell.substr(p + 1, end - p - 1));
        }
    }
    EXPECT_EQ(table, HelpOptions());
}

// Each option's row says what --help says of it: the same front end (the options --help
// marks "Headless:" or "Window:" are the table's headless and window ones, --headless
// itself aside) and every number and choice of its help line.
TEST(Guide, OptionsTableSaysWhatHelpSays) {
    std::string guide = ReadFile(kGuide);
    size_t from = guide.find("## Command-line options");
    ASSERT_NE(from, std::string::npos);
    std::istringstream section(guide.substr(from, guide.find("\n## ", from + 1) - from));
    struct Row {
        std::string front, text;
    };
    std::map<std::string, Row> rows;
    for (std::string line; std::getline(section, line);) {
        if (line.rfind("| `-", 0) != 0) continue;
        size_t a = line.find('|', 1), b = line.find('|', a + 1);
        std::string cell = line.substr(1, a - 1), front = line.substr(a + 1, b - a - 1);
        front = front.substr(front.find_first_not_of(' '), front.find_last_not_of(' ') - front.find_first_not_of(' ') + 1);
        for (size_t p = cell.find('`'); p != std::string::npos; p = cell.find('`', cell.find('`', p + 1) + 1))
            rows[cell.substr(p + 1, cell.find_first_of("` ", p + 1) - p - 1)] = {front, line};
    }
    for (const testing_support::HelpOption& option : testing_support::HelpOptions()) {
        for (const std::string& name : option.names) {
            SCOPED_TRACE(name);
            auto row = rows.find(name);
            if (row == rows.end()) continue;   // OptionsTableMatchesHelp says so
            EXPECT_EQ(row->second.front == "headless" && name != "--headless", option.front == "headless");
            EXPECT_EQ(row->second.front == "window", option.front == "window");
            std::set<std::string> said = testing_support::Words(row->second.text);
            for (const std::string& fact : testing_support::Facts(option.text))
                EXPECT_TRUE(said.count(fact)) << fact << " is in --help's line, not in the guide's row";
        }
    }
}

}  // namespace
