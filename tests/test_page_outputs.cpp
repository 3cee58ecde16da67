// The state JSON against the JSON library's writing of the same state, and the page's GIF against the headless runner's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "base/state.h"
#include "base/state_fields.h"
#include "front/host/gif.h"
#include "front/core/gif_capture.h"
#include "front/host/snapshot.h"
#include "front/core/state_json.h"
#include "front/web/gif_encoder.h"
#include "pc/machine.h"
#include "support/gif_reading.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace testing_support;

namespace {

// Whole numbers as integers (320, not 320.0), as the writer puts them.
nlohmann::ordered_json Number(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
    return v;
}

// The shell's parts, each put into a JSON value as the field list names it.
using nlohmann::ordered_json;
struct Fields {
    ordered_json& into;
    template <class T>
    void operator()(const char* name, const T& value) const {
        if constexpr (std::is_arithmetic_v<T>) {
            into[name] = Number(value);
        } else if constexpr (std::is_array_v<T>) {   // the taskbar's slot table, slots 1 on
            ordered_json slots = ordered_json::array();
            for (size_t k = 1; k < std::extent_v<T>; k++) slots.push_back(Number(value[k]));
            into[name] = slots;
        } else {
            into[name] = value.Get();
        }
    }
};
struct Parts {
    ordered_json& j;
    template <class Record>
    void Object(const char* name, const Record& record) {
        ordered_json o = ordered_json::object();
        VisitFields(record, Fields{o});
        j[name] = o;
    }
    template <class At>
    void Records(const char* name, int count, At at) {
        ordered_json list = ordered_json::array();
        for (int i = 0; i < count; i++) {
            ordered_json o = ordered_json::object();
            VisitFields(at(i), Fields{o});
            list.push_back(o);
        }
        j[name] = list;
    }
};

// The same state walked again and written by the JSON library, texts' broken UTF-8
// replaced as it replaces it: the writer must give these very bytes.
std::string HeadlessJson() {
    const pc::Machine& m = pc::M();
    ordered_json j;
    j["time"] = m.timeUs / 1000;
    j["ended"] = m.ended;
    j["screenMode"] = m.mode == pc::ScreenMode::Graphics ? "graphics" : "text";
    j["pointerCounter"] = m.pointerCounter;
    j["beeps"] = m.beeps;
    j["textColour"] = m.textColour;
    VisitParts(shell, Parts{j});
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(PageStateJson, IsTheHeadlessDumpAfterARun) {
    HeadlessRun run;
    run.files["start.app"] =
        "CREATEWINDOW Notes\r\nSAYIN 2 \"Hello, world\"\r\nSAY Hi\r\nSHOWBAR\r\nMSGBOX a\\b\r\n 3 ,BEEP\r\n";
    run.events = "700 mouse 300 470 0\n900 mouse 400 300 2\n1000 mouse 400 300 0\n";
    run.untilMs = 1500;
    RunInProcess(run);
    EXPECT_EQ(front::StateJson(), HeadlessJson());
}

// Texts of any bytes: escapes, control characters, valid UTF-8 of every length and every
// kind of broken sequence, one U+FFFD for each as the dump's library writes it.
TEST(PageStateJson, WritesEveryTextAsTheDumpDoes) {
    const std::vector<std::string> texts = {
        "plain", "quote \" back \\ slash /", std::string("\x01\x08\x09\x0A\x0C\x0D\x1F\x7F", 8),
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3", "\xC3(", "\xE2\x82", "\xE2\x82(", "\xF0\x9F\x98",
        "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80", "\x80\xBF", "\xFF\xFE",
        "\xE0\xA0", "\xF0\x90\x80", "\xDC\xFCnic\xF6" "de",
    };
    ResetForUnitTest();
    for (size_t i = 0; i < texts.size(); i++) {
        int slot = 1 + static_cast<int>(i % kWindowSlots);
        PlaceWindow(slot, 10, 10, 100, 50, slot, texts[i].c_str());
        PlaceLine(1 + static_cast<int>(i % kLineSlots), slot, 20, texts[(i + 3) % texts.size()].c_str());
        SCOPED_TRACE(i);
        EXPECT_EQ(front::StateJson(), HeadlessJson());
    }
    std::mt19937 random(26);
    for (int round = 0; round < 300; round++) {
        std::string text;
        for (int n = 0; n < 12; n++) text += static_cast<char>(1 + random() % 255);
        PlaceWindow(1, 10, 10, 100, 50, 1, text.c_str());
        ASSERT_EQ(front::StateJson(), HeadlessJson()) << "round " << round;
    }
}

// Numbers that are not whole (the clock's lastTick, any scalar a script sets) in the
// dump's shortest form, and those no JSON number holds as null.
TEST(PageStateJson, WritesFractionsAsTheDumpDoes) {
    const double values[] = {0.5, -2.25, 43201.0078125, 0.1, 1.0 / 3, 1e-5, 0.000123, 123456789012345.5,
                             1e15 + 0.5, 1e16, -1e300, 5e-324, 9.5e15, std::numeric_limits<double>::infinity(),
                             std::nan(""), 3.4028234663852886e38, 1e21, 12345.678};
    ResetForUnitTest();
    for (double v : values) {
        desk.maxX = v;
        desk.mouseY = -v / 7;
        desk.lastTick = static_cast<float>(v);
        EXPECT_EQ(front::StateJson(), HeadlessJson()) << v;
    }
}

// The same headless run recorded by giflib into a file and by the page's encoder into
// memory: the two are the same bytes, frame for frame.
TEST(PageGif, IsTheHeadlessGifByteForByte) {
    // Windows opening and moving, text, the taskbar sliding, the logo, the pointer: large
    // and small changes, and idle stretches between them.
    const std::string script = "CREATEWINDOW Notes\r\nSAYIN 2 Hello, world\r\nSAY Hi\r\n";
    const std::string events = "1200 mouse 300 470 0\n2200 mouse 200 200 3\n2300 mouse 200 200 0\n"
                               "4000 mouse 150 10 1\n4400 mouse 400 200 1\n4600 mouse 400 200 0\n";
    constexpr int64_t kUntilMs = 6000;
    TempDir dir;
    dir.Write("start.app", script);
    front::HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(front::ParseEvents(events, "events", o.script, error)) << error;
    o.untilMs = kUntilMs;
    o.gif = dir.File("run.gif");
    o.gifPointer = true;
    front::RunHeadless(o);
    const std::string file = ReadFile(dir.File("run.gif"));

    // The page's recorder takes its frames at every turn as the file's does.
    front::StartShell(front::kDefaultClockSeconds);
    front::BeginGifBytes();
    front::StartGifFrames(true, front::PutGifBytesFrame);
    front::ReplayRun run;
    run.events = &o.script.events;
    run.untilMs = kUntilMs;
    run.beforeEvents = [] { front::CaptureGifFrames(); };
    front::RunReplay(run);
    front::FinishGifFrames();
    ASSERT_TRUE(front::GifFramesWritten());
    const std::string page = front::EndGifBytes();

    GifSummary decoded = ReadGif(dir.File("run.gif"));
    ASSERT_EQ(decoded.error, "");
    ASSERT_GT(decoded.frames, 20);
    ASSERT_EQ(page.size(), file.size());
    EXPECT_TRUE(page == file) << "first difference at byte "
                              << std::mismatch(page.begin(), page.end(), file.begin()).first - page.begin();
}

// Frames that fill the LZW table many times over (a screen of noise, in all sixteen
// colours), stripes, and the smallest change, each chosen and coded as a recording's
// are: the page's file shows each picture for its delay.
TEST(PageGif, ShowsEveryPictureAsRecorded) {
    const size_t n = static_cast<size_t>(pc::kScreenWidth) * pc::kScreenHeight;
    std::vector<uint8_t> noise(n), stripes(n), blank(n, 1);
    std::mt19937 random(7);
    for (auto& p : noise) p = static_cast<uint8_t>(random() % 16);
    for (int i = 0; i < 2000; i++) noise[static_cast<size_t>(random() % n)] = 3;
    for (size_t i = 0; i < n; i++) stripes[i] = static_cast<uint8_t>((i / 37) % 16);
    std::vector<uint8_t> last = stripes;
    last.back() = noise.back() == last.back() ? (last.back() + 1) % 16 : noise.back();
    const std::vector<std::vector<uint8_t>*> pictures = {&blank, &noise, &stripes, &last};
    const std::vector<int> delays = {3, 7, 2, 65535};
    front::BeginGifBytes();
    front::GifFrame frame;
    front::WholeGifFrame(blank.data(), frame);
    ASSERT_TRUE(front::PutGifBytesFrame(frame, delays[0]));
    for (size_t i = 1; i < pictures.size(); i++) {
        ASSERT_TRUE(front::ChooseGifFrame(pictures[i - 1]->data(), pictures[i]->data(), frame));
        ASSERT_TRUE(front::PutGifBytesFrame(frame, delays[i]));
    }
    TempDir dir;
    dir.Write("page.gif", front::EndGifBytes());
    GifPictures shown = ReadGifPictures(dir.File("page.gif"));
    ASSERT_EQ(shown.error, "");
    ASSERT_EQ(shown.pictures.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); i++) EXPECT_TRUE(shown.pictures[i] == *pictures[i]) << "picture " << i;
    EXPECT_EQ(shown.delaysCs, delays);
}

}  // namespace
