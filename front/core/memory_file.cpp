// A file served from memory: the bytes of a string read through the machine's input channel.
#include "front/core/memory_file.h"

#include <cerrno>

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

FILE* OpenFailingFile() {
    cookie_io_functions_t io{};
    io.read = [](void*, char*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    return fopencookie(nullptr, "r", io);
}

}  // namespace front
