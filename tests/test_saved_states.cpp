// Saved states: a run resumed from any moment gives what the run that never stopped gives, and bad states are refused.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "front/core/state_file.h"
#include "base/state.h"
#include "front/core/state_keeper.h"
#include "front/core/state_shell.h"
#include "support/gif_reading.h"
#include "support/support.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

std::string Mouse(int ms, int x, int y, int buttons) {
    return std::to_string(ms) + " mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(buttons) + "\n";
}

// A start script with a window and a timed command, and a second script READ later.
const char* const kStart =
    "CREATEWINDOW Notes\nSAYIN 2 first line\nSAYIN 2 second line\n";

struct Moment {
    const char* name;
    std::string before;        // events up to the save
    int saveMs;
    std::string after;         // events after it, in both runs
    bool moving;               // the screen is changing at the moment (an animation or a drag)
    std::string start = kStart;
    std::map<std::string, std::string> more;   // other files beside the start script
};

std::vector<Moment> Moments() {
    std::string drag = Mouse(1000, 100, 10, 0) + Mouse(1100, 100, 10, 1) + Mouse(1200, 140, 40, 1) +
                       Mouse(1300, 180, 90, 1);
    std::string tenWindows;
    for (int i = 0; i < 10; i++) tenWindows += "1000 command CREATEWINDOW w" + std::to_string(i) + "\n";
    std::string bigRead = "READ long.app\n";
    std::string longScript;
    for (int i = 0; i < 3000; i++) longScript += "SAYIN 1 line " + std::to_string(i) + ",";
    return {
        {"idle", Mouse(500, 300, 300, 0), 2500, Mouse(3000, 350, 320, 0), false, kStart, {}},
        {"mid_drag", drag, 1350, Mouse(1400, 220, 140, 1) + Mouse(1600, 220, 140, 0), true, kStart, {}},
        {"menu_open", Mouse(1000, 400, 300, 2) + Mouse(1030, 400, 300, 0), 1200,
         Mouse(1500, 420, 312, 1) + Mouse(1530, 420, 312, 0), false, kStart, {}},
        {"mid_minimise", Mouse(1000, 291, 10, 1) + Mouse(1010, 291, 10, 0), 1060, "", true, kStart, {}},
        {"mid_logo", Mouse(1000, 420, 330, 3) + Mouse(1003, 420, 330, 0), 1100, "", true, kStart, {}},
        {"mid_taskbar_slide", Mouse(1000, 300, 479, 0), 1050, Mouse(1400, 300, 200, 0), true, kStart, {}},
        // Commands waiting: several queued in one millisecond, one run per pass.
        {"commands_waiting",
         "1000 command SAY one\n1000 command SAY two\n1000 command SAYIN 1 three\n1000 command SAY four\n", 1000,
         "1000 command SAY five\n1300 key b\n", false, kStart, {}},
        {"full_tables", tenWindows + "1500 command SAY eleven\n", 1800, "1900 command SAYIN 3 more\n", false, kStart, {}},
        {"after_errors", "1000 command READ missing.app\n1000 command MIN 99\n1000 command DEL 77\n", 1500,
         "1600 command READ missing.app\n", false, kStart, {}},
        // In the middle of reading a long script (each item that finds the queue full is an
        // error, with its pass): its file is open at the moment.
        {"mid_read", "1000 command " + bigRead, 1100, "", false, kStart, {{"long.app", longScript}}},
    };
}

// What both runs write from the moment on: screenshots through the next half second, and dumps.
std::string Outputs(int fromMs) {
    std::string s;
    for (int t = fromMs; t <= fromMs + 500; t += 50)
        s += std::to_string(t) + " screenshot at" + std::to_string(t) + ".png\n";
    s += std::to_string(fromMs + 250) + " dump at.json\n";
    return s;
}

// The after-events and outputs merged in time order (both are in order already).
std::string Merged(const std::string& a, const std::string& b) {
    auto lines = [](const std::string& text) {
        std::vector<std::pair<long, std::string>> v;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            std::string line = text.substr(pos, end - pos);
            v.emplace_back(std::stol(line), line);
            pos = end + 1;
        }
        return v;
    };
    auto x = lines(a), y = lines(b);
    std::vector<std::pair<long, std::string>> all(x.begin(), x.end());
    all.insert(all.end(), y.begin(), y.end());
    std::stable_sort(all.begin(), all.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    std::string out;
    for (const auto& [t, line] : all) out += line + "\n";
    return out;
}

void WriteIn(const std::string& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
}

std::vector<std::string> OutputNames(int fromMs) {
    std::vector<std::string> names{"end.json", "end.png", "at.json"};
    for (int t = fromMs; t <= fromMs + 500; t += 50) names.push_back("at" + std::to_string(t) + ".png");
    return names;
}

TEST(SavedStates, ResumedAnywhereGivesWhatTheUnstoppedRunGives) {
    TempDir dir;
    constexpr int kUntilMs = 4000;
    for (const Moment& m : Moments()) {
        SCOPED_TRACE(m.name);
        std::string a = dir.File(std::string(m.name) + "_a"), b = dir.File(std::string(m.name) + "_b");
        std::string c = dir.File(std::string(m.name) + "_c");
        fs::create_directories(a);
        fs::create_directories(b);
        fs::create_directories(c);
        WriteIn(a, "start.app", m.start);
        for (const auto& [name, text] : m.more) WriteIn(a, name, text);
        const std::string after = Merged(m.after, Outputs(m.saveMs));
        const std::string save = std::to_string(m.saveMs) + " save-state s.tivstate\n";
        // The run that never stops also saves an earlier state, from which a third run goes
        // on and saves again at the moment: a state saved by a resumed run resumes as well.
        const int earlyMs = 400;
        const std::string early = std::to_string(earlyMs) + " save-state early.tivstate\n";
        WriteIn(a, "events.txt", early + m.before + save + after);
        std::vector<std::string> outs = {"--until", std::to_string(kUntilMs), "--dump", "end.json", "--screenshot",
                                         "end.png", "--gif", "run.gif"};
        auto withEvents = [&outs](std::vector<std::string> args) {
            args.insert(args.end(), outs.begin(), outs.end());
            return args;
        };
        ExeResult ra = RunExe(withEvents({"--headless", "--events", "events.txt"}), a);
        ASSERT_EQ(ra.exitCode, 0) << ra.err;
        // Resumed in a folder of its own, without the scripts.
        WriteIn(b, "events.txt", after);
        ExeResult rb = RunExe(withEvents({"--headless", "--load-state", a + "/s.tivstate", "--events", "events.txt"}), b);
        ASSERT_EQ(rb.exitCode, 0) << rb.err;
        // The early state holds only the files read before it; the rest come from the folder.
        for (const auto& [name, text] : m.more) WriteIn(c, name, text);
        WriteIn(c, "events.txt", m.before + save);
        ExeResult rc = RunExe({"--headless", "--load-state", a + "/early.tivstate", "--events", "events.txt", "--until",
                               std::to_string(m.saveMs)},
                              c);
        ASSERT_EQ(rc.exitCode, 0) << rc.err;
        std::string d = c + "/again";
        fs::create_directories(d);
        WriteIn(d, "events.txt", after);
        ExeResult rd = RunExe(withEvents({"--headless", "--load-state", c + "/s.tivstate", "--events", "events.txt"}), d);
        ASSERT_EQ(rd.exitCode, 0) << rd.err;
        for (const std::string& name : OutputNames(m.saveMs)) {
            std::string want = ReadFile(a + "/" + name);
            ASSERT_FALSE(want.empty()) << name;
            EXPECT_TRUE(ReadFile(b + "/" + name) == want) << name << " differs once resumed";
            EXPECT_TRUE(ReadFile(d + "/" + name) == want) << name << " differs once resumed twice";
        }
        EXPECT_EQ(ReadFile(b + "/run.gif"), ReadFile(d + "/run.gif")) << "a recording from the moment";
        // The resumed recording begins with the picture of the moment itself.
        GifPictures gif = ReadGifPictures(b + "/run.gif");
        ASSERT_EQ(gif.error, "");
        ASSERT_FALSE(gif.pictures.empty());
        EXPECT_TRUE(gif.pictures[0] == ReadPng(a + "/at" + std::to_string(m.saveMs) + ".png").index)
            << "the first frame is not the moment's picture";
        // A run idle until shortly before goes on from a quiet moment of the last half second.
        auto saved = std::make_unique<front::SavedState>();
        std::string why;
        ASSERT_TRUE(front::DecodeState(ReadFile(a + "/s.tivstate"), *saved, why)) << why;
        if (std::string(m.name) == "idle") {
            EXPECT_FALSE(saved->atPowerOn);
            EXPECT_LE(saved->momentUs - saved->machine.timeUs, front::kCheckpointEveryUs + 2000);
        }
        // The fixture saves where it says: during an animation the picture is still changing.
        std::string first = "at" + std::to_string(m.saveMs) + ".png", next = "at" + std::to_string(m.saveMs + 50) + ".png";
        if (m.moving) {
            EXPECT_NE(ReadFile(a + "/" + first), ReadFile(a + "/" + next)) << "nothing moved";
        }
    }
}

// Keeping states changes nothing the shell meets: a file that fails as it is read
// (/proc/self/mem, a regular file whose first byte cannot be read) fails as in a run that
// keeps none, one counted error, not an empty file read to its end.
TEST(SavedStates, AFileThatFailsAsItIsReadFailsAsWithoutThem) {
    TempDir dir;
    dir.Write("start.app", "READ /proc/self/mem\r\nCREATEWINDOW after\r\n");
    ExeResult plain = RunExe({"--headless", "--until", "1500", "--dump", "plain.json"}, dir.path());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ExeResult kept = RunExe({"--headless", "--until", "1500", "--dump", "kept.json", "--save-state", "s.tivstate"}, dir.path());
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    const std::string want = ReadFile(dir.File("plain.json"));
    ASSERT_NE(want.find("\"errorCount\":1"), std::string::npos) << want;
    EXPECT_EQ(ReadFile(dir.File("kept.json")), want);
}

}  // namespace

namespace {

// A good state to damage: saved at 1500 ms of a short run.
std::string GoodState(const TempDir& dir) {
    dir.Write("start.app", kStart);
    dir.Write("good.txt", "1500 save-state good.tivstate\n");
    ExeResult r = RunExe({"--headless", "--events", "good.txt", "--until", "1600"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFile(dir.File("good.tivstate"));
}

// A newer version with a checksum that matches, so that only the version can refuse it.
std::string WithVersion(std::string bytes, uint32_t version) {
    for (int i = 0; i < 4; i++) bytes[front::kStateMagic.size() + i] = static_cast<char>(version >> (8 * i));
    bytes.resize(bytes.size() - 4);
    uint32_t crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    for (int i = 0; i < 4; i++) bytes.push_back(static_cast<char>(crc >> (8 * i)));
    return bytes;
}

TEST(SavedStates, DamagedStatesAreRefusedBeforeAnythingRuns) {
    TempDir dir;
    const std::string good = GoodState(dir);
    ASSERT_GT(good.size(), 100u);
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    fs::create_directories(dir.File("folder.tivstate"));
    // Well formed, but its moment is a microsecond off where its inputs lead.
    auto moved = std::make_unique<front::SavedState>();
    std::string why;
    ASSERT_TRUE(front::DecodeState(good, *moved, why)) << why;
    moved->momentUs += 1;
    struct Case { std::string name, bytes, why; };
    const Case cases[] = {
        {"empty.tivstate", "", "it is empty"},
        {"cut.tivstate", good.substr(0, good.size() - 10), "it is cut short"},
        {"header.tivstate", good.substr(0, 12), "it is cut short"},
        {"longer.tivstate", good + "x", "it is damaged (it goes on past its end)"},
        {"flipped.tivstate", flipped, "it is damaged (its checksum does not match)"},
        {"picture.tivstate", ReadFile(TIVORA_SOURCE_DIR "/docs/pictures/desktop.png"), "it is no tivora state"},
        {"text.tivstate", "CREATEWINDOW Notes\n", "it is no tivora state"},
        {"newer.tivstate", WithVersion(good, front::kStateVersion + 1), "it was saved by a newer tivora (state version 2"},
        {"folder.tivstate", "", "it is a folder"},
        {"moved.tivstate", front::EncodeState(*moved), "it is damaged (it does not lead back to its own moment)"},
        {"/dev/zero", "", "it is no regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name != "folder.tivstate" && c.name[0] != '/') dir.Write(c.name, c.bytes);
        ExeResult r = RunExe({"--headless", "--load-state", c.name, "--dump", "out.json", "--gif", "out.gif"}, dir.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind("tivora: --load-state " + c.name + ": " + c.why, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir.File("out.json")) || fs::exists(dir.File("out.gif")));
    }
}

// The resumed run's events go on from the moment: one before it is named at its line.
TEST(SavedStates, ResumedEventsAndOptionsFollowTheMoment) {
    TempDir dir;
    GoodState(dir);
    struct Case { std::string events; std::vector<std::string> more; std::string message; };
    const Case cases[] = {
        {"# a comment\n1499 mouse 1 1 0\n", {}, "tivora: e.txt:2: the event at 1499 ms comes before the resumed state's moment (1500 ms)\n"},
        {"clock 09:00:00\n1600 quit\n", {}, "tivora: e.txt: its clock line 09:00:00.00 is not the resumed state's clock 12:00:00.00\n"},
        {"1600 quit\n", {"--clock", "12:00:00"}, "tivora: --clock cannot set the clock of a resumed state (--load-state): it goes on from its moment\n"},
        {"1600 quit\n", {"start.app"}, "tivora: --load-state goes on from a state, which holds its own scripts: no FILE.app or FOLDER with it\n"},
        {"1600 dump good.tivstate\n", {}, "tivora: dump event at e.txt:1 good.tivstate: is a file the run reads (--load-state good.tivstate); an output needs a file of its own\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        dir.Write("e.txt", c.events);
        std::vector<std::string> args{"--headless", "--load-state", "good.tivstate", "--events", "e.txt"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        ExeResult r = RunExe(args, dir.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.message);
    }
    // A state is an output as any other: it may not replace a file the run reads, and a
    // shell that has ended leaves no moment to go on from.
    ExeResult own = RunExe({"--headless", "--events", "e.txt", "--save-state", "e.txt"}, dir.path());
    EXPECT_EQ(own.exitCode, 2);
    EXPECT_NE(own.err.find("--save-state e.txt: is a file the run reads"), std::string::npos) << own.err;
    // So is a state the window resumes, named where a script goes.
    const std::string before = ReadFile(dir.File("good.tivstate"));
    ExeResult window = RunShellLine("cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" TIVORA_EXE
                                    "' good.tivstate --screenshot good.tivstate </dev/null 2>'" + dir.File("err") + "'",
                                    dir.File("err"));
    EXPECT_EQ(window.exitCode, 2);
    EXPECT_NE(window.err.find("--screenshot good.tivstate: is a file the run reads ("), std::string::npos) << window.err;
    EXPECT_EQ(ReadFile(dir.File("good.tivstate")), before);
    dir.Write("end.txt", "100 command SHUTDOWN\n");
    ExeResult ended = RunExe({"--headless", "--events", "end.txt", "--until", "3000", "--save-state", "end.tivstate"}, dir.path());
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_EQ(ended.err, "tivora: --save-state end.tivstate: the shell has ended (SHUTDOWN), so there is no moment to go on from\n");
    EXPECT_FALSE(fs::exists(dir.File("end.tivstate")));
    // Without a limit, a resumed run goes on as long after its moment as a fresh one after power-on.
    dir.Write("e.txt", "1600 mouse 5 5 0\n");
    ExeResult r = RunExe({"--headless", "--load-state", "good.tivstate", "--events", "e.txt", "--dump", "d.json"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(DumpTime(dir.File("d.json")), 11500);
}

// The shell's bytes of a state at a quiet moment, spoilt as the test says.
void ShellWith(front::SavedState& s, const std::function<void(Shell&)>& spoil) {
    ResetForUnitTest();
    spoil(shell);
    s.atPowerOn = false;
    s.shell = front::ShellStateBytes();
    ResetForUnitTest();
}

// A state that passes its checksum may still hold what no machine could: refused all the same.
TEST(SavedStates, ValuesNoMachineCouldHoldAreRefused) {
    auto base = std::make_unique<front::SavedState>();
    base->calls = 3;
    base->atPowerOn = true;
    std::string why;
    auto decoded = std::make_unique<front::SavedState>();
    ASSERT_TRUE(front::DecodeState(front::EncodeState(*base), *decoded, why)) << why;
    auto quiet = std::make_unique<front::SavedState>(*base);
    ShellWith(*quiet, [](Shell&) {});
    ASSERT_TRUE(front::DecodeState(front::EncodeState(*quiet), *decoded, why)) << "a sound shell: " << why;
    struct Case { const char* name; std::function<void(front::SavedState&)> spoil; };
    const Case cases[] = {
        {"a colour beyond 15", [](front::SavedState& s) { s.machine.pixels[10][10] = 16; }},
        {"a key length of 3", [](front::SavedState& s) { s.machine.keyLength[0] = 3; }},
        {"a key head outside the buffer", [](front::SavedState& s) { s.machine.keyHead = pc::kKeyBufferSize; }},
        {"a held key of no length", [](front::SavedState& s) { s.machine.keyCount = 1; }},
        {"a text colour of 20", [](front::SavedState& s) { s.machine.textColour = 20; }},
        {"a clock past midnight", [](front::SavedState& s) { s.machine.startSeconds = 86400; }},
        {"an input after the moment", [](front::SavedState& s) { s.inputs.push_back({4, {}}); }},
        {"inputs out of order", [](front::SavedState& s) { s.inputs = {{2, {}}, {1, {}}}; }},
        {"a key of three codes", [](front::SavedState& s) {
             front::SavedInput in{1, {}};
             in.input.kind = front::GivenInput::Kind::Key;
             in.input.text = "abc";
             s.inputs.push_back(in);
         }},
        {"a mouse button mask of 8", [](front::SavedState& s) { s.inputs.push_back({1, {front::GivenInput::Kind::Mouse, 0, 0, 8, 0, ""}}); }},
        {"a shell at power-on", [](front::SavedState& s) { s.shell = "x"; }},
        {"a taskbar in a state it has not", [](front::SavedState& s) { ShellWith(s, [](Shell& v) { v.desk.taskbarState = 3; }); }},
        {"a window shown twice over", [](front::SavedState& s) { ShellWith(s, [](Shell& v) { v.windowTable[2].shown = 2; }); }},
        {"a queue longer than the queue", [](front::SavedState& s) { ShellWith(s, [](Shell& v) { v.desk.queueCount = 101; }); }},
        {"a shell of another size", [](front::SavedState& s) {
             ShellWith(s, [](Shell&) {});
             s.shell.pop_back();
         }},
        {"no turn at all", [](front::SavedState& s) { s.calls = 0; }},
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<front::SavedState>(*base);
        c.spoil(*s);
        EXPECT_FALSE(front::DecodeState(front::EncodeState(*s), *decoded, why)) << c.name;
        EXPECT_EQ(why.rfind("it is damaged", 0), 0u) << c.name << ": " << why;
    }
}

}  // namespace
