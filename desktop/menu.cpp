// The context menu.
#include "desktop/desktop.h"

// TODO(desktop)
void OpenContextMenu() {}
void RollUpMenu() {}
