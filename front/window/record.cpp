// Writes recorded events line by line, in the event file's own text form.
#include "front/window/record.h"

#include <cstdio>

namespace front {

namespace {
FILE* file = nullptr;
bool failed = false;

void WriteLine(const std::string& line) {
    if (!file) return;
    // Line by line to the file, so that a recording outlives whatever ends the process.
    if (std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) == EOF || std::fflush(file) != 0)
        failed = true;
}
}  // namespace

bool OpenRecording(const std::string& path) {
    file = std::fopen(path.c_str(), "wb");
    failed = false;
    return file != nullptr;
}

bool Recording() { return file != nullptr; }

void RecordClock(double secondsOfDay) { WriteLine("clock " + FormatClock(secondsOfDay)); }

void RecordEvent(const Event& e) { WriteLine(FormatEvent(e)); }

// Without an end line a replay would stop at the runner's default limit instead.
void RecordShellEnd(int64_t timeUs) {
    Event end;
    end.timeMs = timeUs / 1000 + 1;
    end.kind = Event::Kind::Quit;
    RecordEvent(end);
}

bool CloseRecording() {
    if (!file) return true;
    bool closed = std::fclose(file) == 0;
    file = nullptr;
    return closed && !failed;
}

}  // namespace front
