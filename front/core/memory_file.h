// A file served from memory: the bytes of a string read through the machine's input channel.
#pragma once
#include <cstdio>
#include <string>

namespace front {

// A stream open for reading over text's bytes, which must outlive it; nullptr when the
// C library cannot open one.
FILE* OpenMemoryFile(const std::string& text);

// A stream that opens but fails on its first read (with EIO), as a device file posing as
// a regular one does (/proc/self/mem); nullptr when the C library cannot open one.
FILE* OpenFailingFile();

}  // namespace front
