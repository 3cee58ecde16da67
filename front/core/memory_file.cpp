// A file served from memory: the bytes of a string read through the machine's input channel.
#include "front/core/memory_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

FILE* OpenFailingFile(const std::string& text) {
    struct Source {
        const std::string* text;
        size_t at = 0;
    };
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        Source& source = *static_cast<Source*>(cookie);
        size_t n = std::min(size, source.text->size() - source.at);
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        std::memcpy(buffer, source.text->data() + source.at, n);
        source.at += n;
        return static_cast<ssize_t>(n);
    };
    io.close = [](void* cookie) {
        delete static_cast<Source*>(cookie);
        return 0;
    };
    auto* source = new Source{&text};
    FILE* f = fopencookie(source, "r", io);
    if (!f) delete source;
    return f;
}

}  // namespace front
