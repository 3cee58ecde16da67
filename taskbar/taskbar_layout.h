// The taskbar's rows, its button pitch and its states, shared by the taskbar, the windows and the logo.
#pragma once
#include "base/state.h"

// The strip's top row; a white row lies under it, then grey to the bottom edge.
constexpr double kTaskbarTop = 458;
// The row just above the strip: the minimise fall clears the desktop down to it.
constexpr double kAboveTaskbar = kTaskbarTop - 1;
// A drag clears the desktop down to here and leaves the taskbar's rows as they are.
constexpr double kDragClearBottom = kTaskbarTop - 3;
// A pointer below this row (the white row's next) is in the taskbar band; exactly on it,
// nothing changes.
constexpr double kTaskbarBandEdge = kTaskbarTop + 2;
// The band is split into button columns of this width.
constexpr double kTaskbarButtonPitch = 100;

// What desk.taskbarState holds. The field stays a number, as all the shared state is.
enum class TaskbarState { Hidden = 0, ShownByPointer = 1, Pinned = 2 };
constexpr float StateNumber(TaskbarState s) { return static_cast<float>(s); }
inline bool TaskbarIs(TaskbarState s) { return desk.taskbarState == StateNumber(s); }
