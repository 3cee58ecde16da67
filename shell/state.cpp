// The one instance of the desktop's shared state.
#include "shell/state.h"

DesktopState desk;
