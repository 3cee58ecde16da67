// Writes the shell's events as JSON Lines while the run goes, gathered in memory and written in blocks.
#include "front/host/trace.h"

#include "base/shell_events.h"
#include "front/host/output_file.h"
#include "front/core/shell_event_json.h"

namespace front {

namespace {

// Lines are gathered up to this many bytes before they are written, so that memory stays
// bounded however long the run is and a write is rare.
constexpr size_t kTraceBlockBytes = 64 * 1024;

struct Trace {
    bool running = false;
    OutputFile file;
    JsonWriter text;
    std::string failure;   // the first write's failure; nothing more is written after it
};
Trace trace;

void WriteBlock() {
    if (trace.text.out.empty() || !trace.failure.empty()) return;
    std::string reason;
    if (!WriteAllBytes(trace.file, trace.text.out, reason)) trace.failure = reason;
    trace.text.out.clear();
}

void TakeEvent(const ShellEvent& e) {
    trace.text.first = true;
    PutShellEvent(trace.text, e);
    trace.text.out += '\n';
    if (trace.text.out.size() >= kTraceBlockBytes) WriteBlock();
}

}  // namespace

bool StartTrace(const std::string& path, std::string* error) {
    std::string reason;
    trace = Trace{};
    if (!OpenOutputFile(path, trace.file, reason)) {
        if (error) *error = reason;
        return false;
    }
    trace.running = true;
    SetShellEventSink(TakeEvent);
    return true;
}

bool FinishTrace(std::string* error) {
    if (!trace.running) return true;
    SetShellEventSink(nullptr);
    trace.running = false;
    WriteBlock();
    std::string reason = trace.failure;
    if (!reason.empty()) {
        AbandonOutputFile(trace.file);
    } else if (!CommitOutputFile(trace.file, reason)) {
        reason = reason.empty() ? "could not be written" : reason;
    }
    std::string().swap(trace.text.out);
    if (reason.empty()) return true;
    if (error) *error = reason;
    return false;
}

bool TraceRunning() { return trace.running; }

}  // namespace front
