// Recording a window run's input as an event file that the headless runner replays.
#pragma once
#include <cstdint>
#include <string>

#include "front/common/events.h"

namespace front {

// Opens the file for writing; false when it cannot be written.
bool OpenRecording(const std::string& path);
bool Recording();
// The first line: the time of day the machine's clock started at.
void RecordClock(double secondsOfDay);
void RecordEvent(const Event& e);
// The shell ended itself (SHUTDOWN) after its last service call at timeUs: a quit
// just after it, which a replay never reaches, lets the replay run to that end.
void RecordShellEnd(int64_t timeUs);
// Closes the file; false when anything could not be written.
bool CloseRecording();

}  // namespace front
