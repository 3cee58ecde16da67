// The one instance of the desktop's shared state.
#include "base/state.h"

DesktopState desk;
