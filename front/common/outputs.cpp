// Writes the files a run is asked for: every screenshot, dump and GIF of every front end goes through here.
#include "front/common/outputs.h"

#include "front/common/gif.h"
#include "front/common/snapshot.h"

namespace front {

bool StartOutputs(const RequestedOutputs& outputs) {
    return outputs.gif.empty() || StartGif(outputs.gif, outputs.gifPointer);
}

bool WriteOutputs(const RequestedOutputs& outputs) {
    bool written = outputs.gif.empty() || GifRecording();
    if (GifRecording()) written &= FinishGif();
    if (!outputs.screenshot.empty()) written &= WriteOutput(OutputKind::Screenshot, outputs.screenshot);
    if (!outputs.dump.empty()) written &= WriteOutput(OutputKind::Dump, outputs.dump);
    return written;
}

bool WriteOutput(OutputKind kind, const std::string& path) {
    return kind == OutputKind::Dump ? WriteDump(path) : WriteScreenshot(path);
}

}  // namespace front
