// The logo animation.
#include "desktop/desktop.h"

// TODO(desktop)
void PlayLogo() {}
