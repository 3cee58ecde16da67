// The desktop's shared scalar state, and the limits that several subsystems share.
#pragma once

// The taskbar's button count, here because it sizes the state's table of buttons.
constexpr int kTaskbarButtons = 10;

struct DesktopState {
    double maxX = 0, maxY = 0;
    double mouseX = 0, mouseY = 0, mouseButtons = 0;
    float activeWindow = 0;
    float taskbarState = 0;            // 0 hidden, 1 shown by the pointer, 2 pinned
    float taskbarSlots[kTaskbarButtons + 1] = {};  // positions 1 to 10; [0] unused
    float secondsCounter = 0;
    float lastTick = 0;
    float menuOpen = 0, menuX = 0, menuY = 0;
    float fileErrorFlag = 0;
    float errorCount = 0;
    float queueCount = 0;
};

extern DesktopState desk;

// Resets every table and variable of the shell to its load-time zeros.
void ResetShellState();
