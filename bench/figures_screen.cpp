// Drawing figures: each call beside a memset of the pixels its finished picture needs stored, in the same run.
#include <algorithm>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "allocations.h"
#include "figures.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "results.h"
#include "screen/screen.h"
#include "base/state.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/windows.h"
#include "workload.h"

namespace bench {

namespace {

constexpr uint64_t kScreenBytes = sizeof pc::M().pixels;
const char kText20[] = "Lightning fast text!";
const char kText61[] = "The quick brown fox jumps over the lazy dog, and naps at noon";
static_assert(sizeof kText20 == 21 && sizeof kText61 == 62, "the figures name 20 and 61 characters");

// The floor: plain stores of `bytes` pixels into the screen memory, a screenful at a time.
void MemsetPixels(uint64_t bytes, int colour) {
    auto* screen = &pc::M().pixels[0][0];
    while (bytes > 0) {
        uint64_t n = bytes < kScreenBytes ? bytes : kScreenBytes;
        std::memset(screen, colour, n);
        bytes -= n;
    }
    benchmark::ClobberMemory();
}

void MemsetFloor(benchmark::State& state, const std::string& counted) {
    double bytes;
    std::string why;
    if (!ValueOf(counted, &bytes, &why)) return state.SkipWithError(why.c_str());
    int colour = 0;
    for (auto _ : state) MemsetPixels(static_cast<uint64_t>(bytes), colour++ & 15);
}

// How many pixels one call writes and reads, from the hardware's own counts, and how
// many heap allocations it makes (recorded under the figure's name).
pc::PixelTraffic Measure(const std::string& name, void (*operation)()) {
    pc::Traffic() = pc::PixelTraffic{};
    uint64_t before = Allocations();
    operation();
    double allocations = static_cast<double>(Allocations() - before);
    RecordValue(kAllocationsOf + name, allocations);
    return pc::Traffic();
}

void MemsetScreen(benchmark::State& state) {
    PowerOn();
    int colour = 0;
    for (auto _ : state) MemsetPixels(kScreenBytes, colour++ & 15);
}

void FillBoxScreen(benchmark::State& state) {
    PowerOn();
    pc::PixelTraffic t = Measure("FillBox screen", [] { FillBox(0, 0, 639, 479, 1); });
    RecordValue("pixels written by FillBox", static_cast<double>(t.written));
    int colour = 0;
    for (auto _ : state) {
        FillBox(0, 0, 639, 479, colour++ & 15);
        benchmark::ClobberMemory();
    }
}

// What a repaint must store however it is done: the whole desktop cleared, each shown
// window's rectangle (corners inclusive, clipped to the screen), and the taskbar's strip
// when it is shown. Whatever a drawing stores beyond that is its own overhead.
double RedrawDesktopPixels() {
    auto span = [](int first, int last, int size) { return std::max(0, std::min(last, size - 1) - std::max(first, 0) + 1); };
    double pixels = double{pc::kScreenWidth} * pc::kScreenHeight;
    if (desk.taskbarState > 0) pixels += double{pc::kScreenWidth} * span(kTaskbarTop, pc::kScreenHeight - 1, pc::kScreenHeight);
    for (int i = 1; i <= kWindowSlots; i++) {
        const WindowRecord* w = WindowSlot(i);
        if (w->layer <= 0 || w->shown != 1) continue;
        pixels += static_cast<double>(span(w->left, w->left + w->width, pc::kScreenWidth)) *
                  span(w->top, w->top + w->height, pc::kScreenHeight);
    }
    return pixels;
}

void RedrawBusyDesktop(benchmark::State& state) {
    std::string why;
    if (!BuildBusyDesktop(&why)) {
        RecordMissing(kRedrawDesktopPixels, why);
        return state.SkipWithError(why.c_str());
    }
    Measure("RedrawDesktop", [] { RedrawDesktop(); });
    RecordValue(kRedrawDesktopPixels, RedrawDesktopPixels());
    for (auto _ : state) {
        RedrawDesktop();
        benchmark::ClobberMemory();
    }
}

// A text's picture is its n cells of 8 x 16 pixels, whatever of them its glyphs change.
template <const char* text>
void DrawTextOver(benchmark::State& state, const char* name) {
    PowerOn();
    FillBox(0, 0, 639, 479, 7);
    Measure(name, [] { DrawText(100, 200, 15, text); });
    RecordValue(std::string(kPixelsOf) + name, double{pc::kCellWidth} * pc::kCellHeight * (std::strlen(text)));
    for (auto _ : state) {
        DrawText(100, 200, 15, text);
        benchmark::ClobberMemory();
    }
}

}  // namespace

void RegisterScreenFigures() {
    benchmark::RegisterBenchmark("memset screen", MemsetScreen);
    benchmark::RegisterBenchmark("FillBox screen", FillBoxScreen);
    benchmark::RegisterBenchmark("RedrawDesktop", RedrawBusyDesktop);
    benchmark::RegisterBenchmark("memset RedrawDesktop", MemsetFloor, std::string(kRedrawDesktopPixels));
    benchmark::RegisterBenchmark(kDrawText20, DrawTextOver<kText20>, kDrawText20);
    benchmark::RegisterBenchmark("memset DrawText 20", MemsetFloor, std::string(kPixelsOf) + kDrawText20);
    benchmark::RegisterBenchmark(kDrawText61, DrawTextOver<kText61>, kDrawText61);
    benchmark::RegisterBenchmark("memset DrawText 61", MemsetFloor, std::string(kPixelsOf) + kDrawText61);
}

}  // namespace bench
