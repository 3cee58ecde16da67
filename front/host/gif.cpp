// Animated GIF files: the frames gif_capture chooses, in gif_blocks' blocks, written to a temporary put in place at the end.
#include "front/host/gif.h"

#include "front/core/gif_blocks.h"
#include "front/core/gif_capture.h"
#include "front/host/output_file.h"

namespace front {

namespace {

struct Recorder {
    bool recording = false;
    OutputFile output;               // the temporary the GIF goes to until it is finished
    std::string pending;             // bytes not yet written to it
    std::string reason;              // why the first failed write failed
    bool ok = true;
    bool started = false;            // the file's start is written (with the first frame's colours)
};
Recorder rec;

// Bytes gathered before they are written, so that a frame's few bytes cost no system call.
constexpr size_t kGifWriteBytes = 64 * 1024;

// Writes what is gathered; false, with the reason noted, when the file takes it not.
bool FlushGifBytes() {
    std::string reason;
    bool ok = WriteAllBytes(rec.output, rec.pending, reason);
    rec.pending.clear();
    if (!ok && rec.reason.empty()) rec.reason = reason;
    rec.ok = rec.ok && ok;
    return ok;
}

bool PutFrame(const GifFrame& f, int delay) {
    if (!rec.ok) return false;
    if (!rec.started) PutGifStart(rec.pending, *f.colours);
    rec.started = true;
    PutGifFrame(rec.pending, f, delay);
    return rec.pending.size() < kGifWriteBytes || FlushGifBytes();
}

}  // namespace

bool StartGif(const std::string& path, bool pointer, std::string* error) {
    rec = Recorder{};
    std::string reason;
    if (!OpenOutputFile(path, rec.output, reason)) {
        if (error) *error = reason;
        AbandonOutputFile(rec.output);
        return false;
    }
    rec.recording = true;
    StartGifFrames(pointer, PutFrame);
    return true;
}

void CaptureGifFrame() {
    if (rec.recording && rec.ok) CaptureGifFrames();
}

bool FinishGif(std::string* error) {
    if (!rec.recording) return false;
    rec.recording = false;
    FinishGifFrames();
    if (rec.ok) {
        if (!rec.started) PutGifStart(rec.pending);
        PutGifEnd(rec.pending);
        FlushGifBytes();
    }
    std::string reason = rec.reason;
    bool ok = rec.ok;
    if (ok) ok = CommitOutputFile(rec.output, reason);
    else AbandonOutputFile(rec.output);
    if (!ok && error) *error = reason;
    return ok;
}

void AbandonGif() {
    if (!rec.recording) return;
    rec.recording = false;
    AbandonOutputFile(rec.output);
}

bool GifRecording() { return rec.recording; }

}  // namespace front
