// The running executable's folder, from /proc/self/exe.
#include "front/host/program_folder.h"

#include <filesystem>

namespace front {

std::string ProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "" : exe.parent_path().string();
}

}  // namespace front
