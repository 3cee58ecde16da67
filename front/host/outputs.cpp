// Writes the files a run is asked for: every screenshot, dump and GIF of every front end goes through here.
#include "front/host/outputs.h"

#include "front/host/gif.h"
#include "front/host/output_file.h"
#include "front/host/snapshot.h"
#include "front/host/state_io.h"
#include "front/host/trace.h"

namespace front {

namespace {
std::vector<std::string> failures;   // messages of the outputs that could not be written
}  // namespace

bool StartOutputs(const RequestedOutputs& outputs) {
    failures.clear();
    bool started = true;
    std::string reason;
    if (!outputs.trace.empty() && !StartTrace(outputs.trace, &reason)) {
        failures.push_back(OutputFailure("--trace", outputs.trace, reason));
        started = false;
    }
    if (outputs.gif.empty()) return started;
    if (StartGif(outputs.gif, outputs.gifPointer, &reason)) return started;
    failures.push_back(OutputFailure("--gif", outputs.gif, reason));
    return false;
}

bool WriteOutputs(const RequestedOutputs& outputs) {
    bool written = outputs.gif.empty() || GifRecording();
    if (GifRecording()) {
        std::string reason;
        if (!FinishGif(&reason)) {
            failures.push_back(OutputFailure("--gif", outputs.gif, reason));
            written = false;
        }
    }
    written &= outputs.trace.empty() || TraceRunning();
    if (TraceRunning()) {
        std::string reason;
        if (!FinishTrace(&reason)) {
            failures.push_back(OutputFailure("--trace", outputs.trace, reason));
            written = false;
        }
    }
    if (!outputs.screenshot.empty()) written &= WriteOutput(OutputKind::Screenshot, outputs.screenshot, "--screenshot");
    if (!outputs.dump.empty()) written &= WriteOutput(OutputKind::Dump, outputs.dump, "--dump");
    return written;
}

bool WriteOutput(OutputKind kind, const std::string& path, const std::string& label, int64_t momentMs) {
    std::string reason;
    bool ok = kind == OutputKind::Dump    ? WriteDump(path, &reason)
              : kind == OutputKind::State ? WriteStateFile(path, momentMs, &reason)
                                          : WriteScreenshot(path, &reason);
    if (!ok) {
        const char* const names[] = {"screenshot", "dump", "save-state"};
        std::string name = !label.empty() ? label : names[static_cast<int>(kind)];
        failures.push_back(OutputFailure(name, path, reason));
    }
    return ok;
}

std::vector<std::string> TakeOutputFailures() {
    std::vector<std::string> taken;
    taken.swap(failures);
    return taken;
}

}  // namespace front
