// A file served from memory: the bytes of a string read through the machine's input channel.
#pragma once
#include <cstdio>
#include <string>

namespace front {

// A stream open for reading over text's bytes, which must outlive it; nullptr when the
// C library cannot open one.
FILE* OpenMemoryFile(const std::string& text);

// A stream over text's bytes (which must outlive it) whose read then fails with EIO
// instead of ending, as a file does whose disk fails, or a device file posing as a regular
// one (/proc/self/mem, at once); nullptr when the C library cannot open one.
FILE* OpenFailingFile(const std::string& text);

}  // namespace front
