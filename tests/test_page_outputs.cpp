// The page's own outputs against the headless runner's: its state JSON byte for byte, its GIF frame for frame.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "base/state.h"
#include "front/common/gif.h"
#include "front/common/gif_frames.h"
#include "front/common/snapshot.h"
#include "front/web/gif_encoder.h"
#include "front/web/state_json.h"
#include "pc/machine.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace testing_support;

namespace {

std::string HeadlessJson() {
    return front::StateDump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
// memory: both decode to the very same frames and delays.
struct Decoded {
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<int> delays;
};

Decoded Decode(const std::string& bytes) {
    Decoded d;
    struct Source { const std::string* bytes; size_t at; } source{&bytes, 0};
    auto read = [](GifFileType* gif, GifByteType* to, int n) {
        auto* s = static_cast<Source*>(gif->UserData);
        int k = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), s->bytes->size() - s->at));
        std::copy_n(s->bytes->data() + s->at, k, to);
        s->at += static_cast<size_t>(k);
        return k;
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "the GIF does not decode: " << GifErrorString(gif ? gif->Error : error);
        if (gif) DGifCloseFile(gif, &error);
        return d;
    }
    std::vector<uint8_t> picture(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; i++) {
        const SavedImage& im = gif->SavedImages[i];
        GraphicsControlBlock gcb;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const GifImageDesc& r = im.ImageDesc;
        for (int y = 0; y < r.Height; y++)
            for (int x = 0; x < r.Width; x++)
                picture[static_cast<size_t>(r.Top + y) * gif->SWidth + r.Left + x] = im.RasterBits[y * r.Width + x];
        d.pictures.push_back(picture);
        d.delays.push_back(gcb.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return d;
}

TEST(PageGif, DecodesToTheFramesOfTheHeadlessGif) {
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
    Decoded file = Decode(ReadFile(dir.File("run.gif")));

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
    Decoded page = Decode(front::EndGifBytes());

    ASSERT_GT(file.pictures.size(), 20u);
    ASSERT_EQ(page.pictures.size(), file.pictures.size());
    EXPECT_EQ(page.delays, file.delays);
    for (size_t i = 0; i < file.pictures.size(); i++) ASSERT_TRUE(page.pictures[i] == file.pictures[i]) << "frame " << i;
}

// Frames that fill the LZW table many times over (a screen of noise), and the smallest.
TEST(PageGif, EncodesAnyPictureLosslessly) {
    std::vector<uint8_t> picture(pc::kScreenWidth * pc::kScreenHeight);
    std::mt19937 random(7);
    for (auto& p : picture) p = static_cast<uint8_t>(random() % 16);
    for (int i = 0; i < 2000; i++) picture[static_cast<size_t>(random() % picture.size())] = 3;
    front::BeginGifBytes();
    ASSERT_TRUE(front::PutGifBytesFrame(picture.data(), 0, 0, pc::kScreenWidth, pc::kScreenHeight, 7));
    std::vector<uint8_t> stripes = picture;
    for (size_t i = 0; i < stripes.size(); i++) stripes[i] = static_cast<uint8_t>((i / 37) % 16);
    ASSERT_TRUE(front::PutGifBytesFrame(stripes.data(), 0, 0, pc::kScreenWidth, pc::kScreenHeight, 2));
    ASSERT_TRUE(front::PutGifBytesFrame(picture.data(), 639, 479, 1, 1, 65535));
    Decoded d = Decode(front::EndGifBytes());
    ASSERT_EQ(d.pictures.size(), 3u);
    EXPECT_TRUE(d.pictures[0] == picture);
    std::vector<uint8_t> last = stripes;
    last.back() = picture.back();
    EXPECT_TRUE(d.pictures[1] == stripes);
    EXPECT_TRUE(d.pictures[2] == last);
    EXPECT_EQ(d.delays, (std::vector<int>{7, 2, 65535}));
}

}  // namespace
