// Fuzz target: arbitrary bytes become a starting screen and DrawText calls, each held against the literal drawing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/commands.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "base/state.h"
#include "support/literal_text.h"

namespace {

// Reads the input front to back; past its end every read is 0.
struct Bytes {
    const uint8_t* data;
    size_t size, at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int Int16() { return static_cast<int16_t>(Byte() | Byte() << 8); }
};

// A fresh machine and shell whose screen is random colours from the seed, with perhaps
// a command waiting that the error trap's pass would run and that draws text of its own.
void BuildScreen(uint32_t seed, uint8_t extras) {
    pc::SetServiceHook(nullptr);
    pc::ResetMachine(12 * 3600.0);
    ResetShell();
    pc::Machine& m = pc::M();
    m.mode = pc::ScreenMode::Graphics;
    desk.maxX = 640;
    desk.maxY = 480;
    m.textColour = extras & 15;
    uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (auto& row : m.pixels)
        for (int x = 0; x < pc::kScreenWidth; x += 16) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            for (int k = 0; k < 16; k++) row[x + k] = static_cast<uint8_t>(state >> (4 * k) & 15);
        }
    if (extras & 16) EnqueueCommand("NOW", "SAY From the trap's pass");
    if (extras & 32) m.hwMouseY = 479;   // the pass slides the taskbar in
}

// A coordinate: a 16-bit number, or one of the values at the edges of the rounding.
double Coordinate(Bytes& in) {
    int v = in.Int16();
    switch (in.Byte() & 7) {
    case 1: return v + 0.5;
    case 2: return v - 0.5;
    case 3: return v * 4.0;   // beyond the 16-bit range
    default: return v;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    uint32_t seed = in.Byte() | in.Byte() << 8;
    uint8_t extras = in.Byte();
    for (int call = 0; call < 4 && in.More(); call++) {
        double x = Coordinate(in), y = Coordinate(in);
        int c = in.Byte();
        double colour = (c & 0x80) ? (c & 0x7F) / 4.0 - 4 : c & 15;   // fractions and out of range
        std::string text;
        for (int n = in.Byte() % 72; n > 0; n--) text += static_cast<char>(in.Byte());
        BuildScreen(seed, extras);
        testing_support::TextCallOutcome literal =
            testing_support::ObserveTextCall(testing_support::DrawTextLiterally, x, y, colour, text);
        BuildScreen(seed, extras);
        testing_support::TextCallOutcome fast = testing_support::ObserveTextCall(DrawText, x, y, colour, text);
        std::string difference = testing_support::DescribeDifference(fast, literal);
        if (!difference.empty()) {
            std::fprintf(stderr, "DrawText(%g, %g, %g, %zu characters) differs from the literal drawing: %s\n", x, y,
                         colour, text.size(), difference.c_str());
            std::abort();
        }
    }
    return 0;
}
