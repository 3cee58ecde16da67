// Writes recorded events line by line, in the event file's own text form, to a temporary renamed at the end.
#include "front/window/record.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "front/common/output_file.h"

namespace front {

namespace {
struct Recorder {
    OutputFile output;    // the temporary ".NAME.tivora-XXXXXX" beside the target
    FILE* file = nullptr;
    std::string reason;   // why the first failed write failed
};
Recorder rec;

void WriteLine(const std::string& line) {
    if (!rec.file) return;
    // Line by line to the temporary, so that after a crash or a kill what was recorded
    // so far is still there, under the temporary's name, and replays.
    if (std::fputs(line.c_str(), rec.file) < 0 || std::fputc('\n', rec.file) == EOF || std::fflush(rec.file) != 0)
        if (rec.reason.empty()) rec.reason = std::strerror(errno);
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
    return true;
}

bool Recording() { return rec.file != nullptr; }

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
