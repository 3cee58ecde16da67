// The page's run state, and the calls from the module into the page's script.
#include "front/web/web_run.h"

#include <emscripten.h>

#include "front/core/gif_capture.h"
#include "front/web/gif_encoder.h"
#include "pc/machine.h"

namespace {

EM_JS(void, JsWake, (), {
    const wake = Module.tivoraWake;
    Module.tivoraWake = null;
    if (wake) wake();
});

EM_JS(void, JsResumeFrames, (), {
    if (Module.tivoraResumeFrames) Module.tivoraResumeFrames();
});

EM_JS(void, JsTellRunChanged, (), {
    if (Module.tivoraRunChanged) Module.tivoraRunChanged();
});

EM_JS(void, JsTellGifEnded, (), {
    if (Module.tivoraGifEnded) Module.tivoraGifEnded();
});

EM_JS(void, JsTellShellEventsWaiting, (), {
    if (Module.tivoraShellEventsWaiting) Module.tivoraShellEventsWaiting();
});

EM_JS(void, JsTellCommandAnswer, (int id, int result, const char* reason), {
    if (Module.tivoraCommandAnswered) Module.tivoraCommandAnswered(id, result, reason);
});

}  // namespace

namespace front::page {

WebRun web;

void RebaseClock(double now) { web.wallStartMs = now - static_cast<double>(pc::M().timeUs) / 1000.0 / web.speed; }

void Wake() { JsWake(); }
void ResumeFrames() { JsResumeFrames(); }
void TellShellEventsWaiting() { JsTellShellEventsWaiting(); }
void TellRunChanged() { JsTellRunChanged(); }
void TellGifEnded() { JsTellGifEnded(); }

void AnswerCommand(int id, CommandLineResult result) {
    JsTellCommandAnswer(id, static_cast<int>(result), CommandLineReason(result));
}

void FinishGif() {
    FinishGifFrames();
    web.gif = EndGifBytes();
    web.recording = false;
}

}  // namespace front::page
