// The state dump as JSON text: what --dump, the window's dump key and the page's state give.
#pragma once
#include <string>

namespace front {

// Every variable and table of the shell, texts as read back, numbers as numbers (whole
// ones as integers, the rest in their shortest form, those JSON has not as null), written
// compactly with texts in UTF-8 (each broken sequence becomes U+FFFD).
std::string StateJson();

}  // namespace front
