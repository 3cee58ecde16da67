// Reads a configuration file whole, refusing what is no small regular file before it reads a byte.
#include "front/window/config_file.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "pc/outside_file.h"

namespace front {

namespace {

std::string KindOf(unsigned mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is no regular file";
}

ConfigText Refused(std::string reason) {
    ConfigText c;
    c.status = ConfigText::Status::Refused;
    c.reason = std::move(reason);
    return c;
}

}  // namespace

ConfigText ReadConfigFile(const std::string& path) {
    pc::OutsideText file = pc::ReadOutsideFile(path, kLargestConfigFile);
    ConfigText c;
    switch (file.refusal) {
        case pc::Refusal::None:
            c.status = ConfigText::Status::Read;
            c.text = std::move(file.text);
            return c;
        case pc::Refusal::Missing: return c;
        case pc::Refusal::Folder:
        case pc::Refusal::NotRegular: return Refused(KindOf(file.kind) + ", not a regular file");
        case pc::Refusal::TooLarge: return Refused("it is larger than 64 KiB");   // perhaps only as it was read
        case pc::Refusal::Unopenable:
        case pc::Refusal::ReadFails: return Refused(std::strerror(file.error));
    }
    return c;
}

}  // namespace front
