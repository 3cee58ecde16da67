// The shell's whole state as bytes for a saved state: its layout number, then its image (base/state_image.h).
#include "front/core/state_shell.h"

#include <cstring>

#include "base/state_image.h"

namespace front {

namespace {
constexpr size_t kLayoutBytes = 4;

uint32_t LayoutOf(std::string_view bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < kLayoutBytes; i++) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return v;
}

const unsigned char* ImageOf(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data() + kLayoutBytes);
}
}  // namespace

std::string ShellStateBytes() {
    static unsigned char image[kShellImageBytes];   // not on the stack: the page's is small
    CopyShellImage(image);
    std::string bytes(kLayoutBytes, '\0');
    for (size_t i = 0; i < kLayoutBytes; i++) bytes[i] = static_cast<char>(kShellImageLayout >> (8 * i));
    bytes.append(reinterpret_cast<const char*>(image), kShellImageBytes);
    return bytes;
}

bool ShellStateFits(std::string_view bytes) {
    if (bytes.size() != kLayoutBytes + kShellImageBytes || LayoutOf(bytes) != kShellImageLayout) return false;
    // Tried on the live state, which is then put back as it was.
    static unsigned char live[kShellImageBytes];
    CopyShellImage(live);
    bool fits = RestoreShellImage(ImageOf(bytes), kShellImageBytes, nullptr);
    RestoreShellImage(live, kShellImageBytes, nullptr);
    return fits;
}

void PutShellState(std::string_view bytes) {
    if (ShellStateFits(bytes)) RestoreShellImage(ImageOf(bytes), kShellImageBytes, nullptr);
}

}  // namespace front
