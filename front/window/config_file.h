// A small file of the user's configuration read by the input rules: a regular file only, never waited for, of bounded size.
#pragma once
#include <cstddef>
#include <string>

namespace front {

constexpr size_t kLargestConfigFile = 64u << 10;   // a settings file is a few lines

// What reading a configuration file found: its text, no file, or a file that is none to read.
struct ConfigText {
    enum class Status { Read, Missing, Refused };
    Status status = Status::Missing;
    std::string text;     // when Read
    std::string reason;   // when Refused: why, in a few words ("it is a FIFO, not a regular file")
};

// Opened without blocking (a FIFO does not stall the window), read only when it is a
// regular file no larger than kLargestConfigFile.
ConfigText ReadConfigFile(const std::string& path);

}  // namespace front
