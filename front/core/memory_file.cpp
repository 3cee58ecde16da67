// A file served from memory: the bytes of a string read through the machine's input channel.
#include "front/core/memory_file.h"

namespace front {

FILE* OpenMemoryFile(const std::string& text) {
    if (text.empty()) {
        // Not every C library opens an empty memory stream: one byte, already read, reads as ended.
        static char one = ' ';
        FILE* f = fmemopen(&one, 1, "r");
        if (f) std::fgetc(f);
        return f;
    }
    return fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}

}  // namespace front
