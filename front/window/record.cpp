// Writes recorded events in the event file's own text form, gathered in whole lines, to a temporary renamed at the end.
#include "front/window/record.h"

#include "front/host/output_file.h"

namespace front {

namespace {
// A write to the file for every line cost a system call each: a stream of commands kept
// the window busy with them. Lines gather here and go to the file in one write, always
// whole, so that a partial recording never ends in half a line (half a command line
// could well be another command).
constexpr size_t kRecordBuffer = 65536;

struct Recorder {
    OutputFile output;    // the temporary ".NAME.tivora-XXXXXX" beside the target
    bool open = false;
    std::string lines;    // whole lines not yet written
    std::string reason;   // why the first failed write failed
    int64_t flushedUs = 0;
};
Recorder rec;

void WriteLines() {
    if (rec.lines.empty()) return;
    std::string reason;
    if (rec.reason.empty() && !WriteAllBytes(rec.output, rec.lines, reason)) rec.reason = reason;
    rec.lines.clear();
}

void WriteLine(const std::string& line) {
    if (!rec.open) return;
    rec.lines += line;
    rec.lines += '\n';
    if (rec.lines.size() >= kRecordBuffer) WriteLines();
}
}  // namespace

bool OpenRecording(const std::string& path, std::string* error) {
    rec = Recorder{};
    std::string reason;
    if (!OpenOutputFile(path, rec.output, reason)) {
        if (error) *error = reason;
        return false;
    }
    rec.open = true;
    rec.lines.reserve(kRecordBuffer);
    return true;
}

void FlushRecordingWhenDue(int64_t nowUs) {
    if (!rec.open || rec.lines.empty() || nowUs - rec.flushedUs < kRecordFlushUs) return;
    // So that after a crash or a kill what was recorded is still there, under the
    // temporary's name, and replays.
    WriteLines();
    rec.flushedUs = nowUs;
}

int64_t RecordingFlushDueUs() { return rec.open && !rec.lines.empty() ? rec.flushedUs + kRecordFlushUs : 0; }

bool Recording() { return rec.open; }

void RecordClock(double secondsOfDay) { WriteLine("clock " + FormatClock(secondsOfDay)); }

void RecordEvent(const Event& e) { WriteLine(FormatEvent(e)); }

int64_t ReplayedAtMs(int64_t timeUs, int64_t previousUs) {
    int64_t ms = timeUs / 1000;
    return ms * 1000 > previousUs ? ms : -1;
}

// Without an end line a replay would stop at the runner's default limit instead.
void RecordShellEnd(int64_t timeUs) {
    Event end;
    end.timeMs = timeUs / 1000 + 1;
    end.kind = Event::Kind::Quit;
    RecordEvent(end);
}

bool CloseRecording(std::string* error) {
    if (!rec.open) return true;
    WriteLines();
    std::string reason = rec.reason;
    bool ok = reason.empty() && CommitOutputFile(rec.output, reason);
    if (!rec.reason.empty()) AbandonOutputFile(rec.output);
    if (!ok && error) *error = reason;
    rec = Recorder{};
    return ok;
}

void AbandonRecording() {
    AbandonOutputFile(rec.output);
    rec = Recorder{};
}

}  // namespace front
