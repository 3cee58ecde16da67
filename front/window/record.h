// Recording a window run's input as an event file that the headless runner replays.
#pragma once
#include <cstdint>
#include <string>

#include "front/core/events.h"

namespace front {

// Opens the recording's temporary, ".NAME.tivora-XXXXXX" in the target's folder; false,
// with the reason in error when given, when it cannot be written. Lines are gathered and
// reach the temporary whole, within a second (FlushRecordingWhenDue), so a session that
// is killed leaves a replayable partial recording under that name, short of its last
// second.
bool OpenRecording(const std::string& path, std::string* error = nullptr);
bool Recording();
// The first line: the time of day the machine's clock started at.
void RecordClock(double secondsOfDay);
void RecordEvent(const Event& e);
// The time, in whole milliseconds, at which a replay applies an event at this very service
// call (at timeUs, the call before it at previousUs, -1 for none): the last whole
// millisecond since the call before. -1 when there is none, so that no replay can apply an
// input at this call and the window's input waits for a later one.
int64_t ReplayedAtMs(int64_t timeUs, int64_t previousUs);
// Hands the buffered lines to the file when the last hand-over is kRecordFlushUs ago or
// more, by the wall clock nowUs; called at every turn of the window.
constexpr int64_t kRecordFlushUs = 1000000;
void FlushRecordingWhenDue(int64_t nowUs);
// The wall clock time of the next hand-over while lines wait for it; 0 when none wait.
int64_t RecordingFlushDueUs();
// The shell ended itself (SHUTDOWN) after its last service call at timeUs: a quit
// just after it, which a replay never reaches, lets the replay run to that end.
void RecordShellEnd(int64_t timeUs);
// Closes the recording and renames it over the target; false, with the reason, when
// anything could not be written, which leaves the target as it was.
bool CloseRecording(std::string* error = nullptr);
// Drops a recording that never started: the temporary goes, the target stays.
void AbandonRecording();

}  // namespace front
