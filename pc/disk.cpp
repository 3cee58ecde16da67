// The host folder and the one mapped name through which the machine's input channel finds its files.
#include "pc/disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include "pc/outside_file.h"

namespace pc {

namespace {
DiskSetup disk;
}  // namespace

void SetDiskFolder(const std::string& folder) { disk.folder = folder; }
const std::string& DiskFolder() { return disk.folder; }

void MapDiskName(const std::string& name, const std::string& path) {
    disk.mappedName = path.empty() ? "" : name;
    disk.mappedPath = path;
}

const std::string& MappedDiskName() { return disk.mappedName; }
const std::string& MappedDiskPath() { return disk.mappedPath; }

std::string DiskPathOn(const DiskSetup& disk, std::string_view name) {
    if (!disk.mappedName.empty() && name == disk.mappedName) return disk.mappedPath;
    if (disk.folder.empty() || name.empty() || name.front() == '/') return std::string(name);
    std::string path = disk.folder;
    if (path.back() != '/') path += '/';
    return path.append(name);
}

std::string DiskPath(std::string_view name) { return DiskPathOn(disk, name); }

FILE* OpenRegularFile(const std::string& path) {
    // No size limit: the shell reads it item by item and keeps only so much of each.
    struct stat st;
    int fd = OpenToLook(path, st);
    if (fd < 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

void ResetDisk() { disk = DiskSetup{}; }

}  // namespace pc
