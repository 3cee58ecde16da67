// The page's saved states and pace: a state file's frame checked, its content resumed, the machine's speed.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "front/core/state_file.h"
#include "front/core/state_keeper.h"
#include "front/web/web_inspect.h"
#include "front/web/web_run.h"
#include "pc/machine.h"

using namespace front::page;

namespace {

// The speeds the machine may run at, as the window's keys give them.
constexpr double kSlowestSpeed = 0.25, kFastestSpeed = 8;

front::StateFrame frame;
std::string why;   // why the last call was refused

int Refuse(std::string reason) {
    why = std::move(reason);
    return 0;
}

std::string_view Bytes(const char* at, int length) {
    return std::string_view(at, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace

extern "C" {

// A state file's bytes checked as far as the page has not yet unpacked them: 1 when its
// header, lengths and checksum (the CRC-32 of all but its last four bytes, which the page's
// browser worked out) are a state's; the packed content is then at WebStateFramePackedAt,
// WebStateFramePackedSize bytes long, and unpacks to WebStateFrameContentSize bytes. 0 with
// the reason at WebStateWhy otherwise.
EMSCRIPTEN_KEEPALIVE int WebCheckStateFrame(const char* bytes, int length, double checksum) {
    const auto given = static_cast<uint32_t>(checksum);
    std::string reason;
    frame = front::StateFrame{};
    if (!front::CheckStateFrame(Bytes(bytes, length), [given](std::string_view) { return given; }, frame, reason))
        return Refuse(reason);
    return 1;
}
EMSCRIPTEN_KEEPALIVE double WebStateFrameContentSize() { return static_cast<double>(frame.contentSize); }
EMSCRIPTEN_KEEPALIVE double WebStateFramePackedAt() { return static_cast<double>(frame.packedAt); }
EMSCRIPTEN_KEEPALIVE double WebStateFramePackedSize() { return static_cast<double>(frame.packedSize); }
EMSCRIPTEN_KEEPALIVE const char* WebStateWhy() { return why.c_str(); }

// A state's content, unpacked: 1 when it is one this build resumes, and the shell then stops
// at its next service call and goes on from the state's moment as a run of its own (held
// still there when held is 1); WebLoadOutcome says when it stands there. 0 with the reason,
// and the shell as it was, otherwise.
EMSCRIPTEN_KEEPALIVE int WebLoadState(const char* content, int length, int held) {
    if (web.destroyed) return Refuse("the shell was destroyed");
    auto state = std::make_unique<front::SavedState>();
    std::string reason;
    if (!front::DecodeStateContent(Bytes(content, length), *state, reason)) return Refuse(reason);
    // Where the shell stands now, to go back to should the state not lead to its own moment.
    web.fallback.reset();
    if (web.state == RunState::Running && !web.restartPending) {
        auto now = std::make_unique<front::SavedState>();
        if (front::SaveStateNow((pc::M().timeUs + 999) / 1000, *now, reason)) web.fallback = std::move(now);
    }
    web.fallbackDiskFromState = web.diskFromState;
    web.diskFromState = true;
    web.load = WebRun::Load::Pending;
    web.jump = std::move(state);
    StartInspecting(held == 1);
    web.restartPending = true;
    Wake();
    return 1;
}

// What became of the last state loaded: 0 none, 1 on its way, 2 standing at its moment,
// 3 it did not lead there (WebLoadWhy says why) and the shell went back to where it stood.
EMSCRIPTEN_KEEPALIVE int WebLoadOutcome() { return static_cast<int>(web.load); }
EMSCRIPTEN_KEEPALIVE const char* WebLoadWhy() { return web.loadWhy.c_str(); }

// The machine's speed against the wall clock, from 1/4 to 8: 0 for another.
EMSCRIPTEN_KEEPALIVE int WebSetSpeed(double factor) {
    if (!(factor >= kSlowestSpeed && factor <= kFastestSpeed)) return 0;
    web.speed = factor;
    RebaseClock(emscripten_get_now());
    Wake();
    return 1;
}
EMSCRIPTEN_KEEPALIVE double WebSpeed() { return web.speed; }

}  // extern "C"
