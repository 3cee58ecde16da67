// The click dispatcher.
#include "desktop/desktop.h"

// TODO(desktop)
void HandleClick() {}
