// Decodes fuzzer bytes into mouse and key events: every mask 0..7, every 16-bit position, printable keys.
#include "input_events.h"

#include "pc/machine.h"

namespace fuzz {

namespace {
constexpr uint8_t kKeyBit = 0x08;
constexpr uint8_t kRawPositionBit = 0x10;
constexpr int kFirstPrintable = 33;   // the event format's keys are printable, non-blank
constexpr int kPrintableCount = 94;

// Joins two bytes with the low one first and reads the result as signed, so FF FF gives -1.
int Word(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

// The cast to unsigned keeps the remainder from going negative. With an extent of 640 the span is
// 701, so a raw -1 becomes 65535, leaves 342 and lands on 312.
int NearScreen(int raw, int extent) {
    int span = extent + 2 * kNearScreenMargin + 1;
    return static_cast<int>(static_cast<uint16_t>(raw) % span) - kNearScreenMargin;
}
}  // namespace

front::EventScript DecodeInputEvents(const uint8_t* data, size_t size) {
    front::EventScript script;
    int64_t time = 0;
    for (size_t at = 0; at + kInputEventBytes <= size; at += kInputEventBytes) {
        const uint8_t* p = data + at;
        // The pause is 0 to 255, so times never go backwards, though neighbouring events may share
        // one.
        time += p[1];
        if (time >= kInputRunMs) break;
        front::Event e;
        e.timeMs = time;
        int x = Word(p + 2), y = Word(p + 4);
        if (p[0] & kKeyBit) {
            e.kind = front::Event::Kind::Key;
            // Taken as unsigned for the same reason, so the key stays within 33..126.
            e.key = static_cast<char>(kFirstPrintable + static_cast<uint16_t>(x) % kPrintableCount);
        } else {
            e.kind = front::Event::Kind::Mouse;
            bool raw = p[0] & kRawPositionBit;
            e.x = raw ? x : NearScreen(x, pc::kScreenWidth);
            e.y = raw ? y : NearScreen(y, pc::kScreenHeight);
            e.buttons = p[0] & 7;
        }
        script.events.push_back(e);
    }
    return script;
}

}  // namespace fuzz
