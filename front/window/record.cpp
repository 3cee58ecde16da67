// Writes recorded events in the event file's own text form, buffered, to a temporary renamed at the end.
#include "front/window/record.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "front/common/output_file.h"

namespace front {

namespace {
// A write to the file for every line cost a system call each: a stream of commands kept
// the window busy with them. Lines gather in this buffer instead.
constexpr size_t kRecordBuffer = 65536;

struct Recorder {
    OutputFile output;    // the temporary ".NAME.tivora-XXXXXX" beside the target
    FILE* file = nullptr;
    std::string reason;   // why the first failed write failed
    bool unflushed = false;
    int64_t flushedUs = 0;
};
Recorder rec;

void NoteWriteFailure() {
    if (rec.reason.empty()) rec.reason = std::strerror(errno);
}

void WriteLine(const std::string& line) {
    if (!rec.file) return;
    if (std::fputs(line.c_str(), rec.file) < 0 || std::fputc('\n', rec.file) == EOF) NoteWriteFailure();
    rec.unflushed = true;
}
}  // namespace

bool OpenRecording(const std::string& path, std::string* error) {
    rec = Recorder{};
    std::string reason;
    int fd = OpenOutputStream(path, rec.output, reason);
    rec.file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!rec.file) {
        if (error) *error = fd < 0 ? reason : std::strerror(errno);
        if (fd >= 0) ::close(fd);
        AbandonOutputFile(rec.output);
        return false;
    }
    std::setvbuf(rec.file, nullptr, _IOFBF, kRecordBuffer);
    return true;
}

void FlushRecordingWhenDue(int64_t nowUs) {
    if (!rec.file || !rec.unflushed || nowUs - rec.flushedUs < kRecordFlushUs) return;
    // So that after a crash or a kill what was recorded is still there, under the
    // temporary's name, and replays.
    if (std::fflush(rec.file) != 0) NoteWriteFailure();
    rec.unflushed = false;
    rec.flushedUs = nowUs;
}

bool Recording() { return rec.file != nullptr; }

void RecordClock(double secondsOfDay) { WriteLine("clock " + FormatClock(secondsOfDay)); }

void RecordEvent(const Event& e) { WriteLine(FormatEvent(e)); }

// Without an end line a replay would stop at the runner's default limit instead.
void RecordShellEnd(int64_t timeUs) {
    Event end;
    end.timeMs = timeUs / 1000 + 1;
    end.kind = Event::Kind::Quit;
    RecordEvent(end);
}

bool CloseRecording(std::string* error) {
    if (!rec.file) return true;
    if (std::fclose(rec.file) != 0 && rec.reason.empty()) rec.reason = std::strerror(errno);
    rec.file = nullptr;
    std::string reason = rec.reason;
    bool ok = reason.empty() && CommitOutputFile(rec.output, reason);
    if (!rec.reason.empty()) AbandonOutputFile(rec.output);
    if (!ok && error) *error = reason;
    rec = Recorder{};
    return ok;
}

void AbandonRecording() {
    if (rec.file) std::fclose(rec.file);
    AbandonOutputFile(rec.output);
    rec = Recorder{};
}

}  // namespace front
