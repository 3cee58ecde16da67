// A file served from memory: the bytes of a string read through the machine's input channel.
#pragma once
#include <cstdio>
#include <string>

namespace front {

// A stream open for reading over text's bytes, which must outlive it; nullptr when the
// C library cannot open one.
FILE* OpenMemoryFile(const std::string& text);

}  // namespace front
