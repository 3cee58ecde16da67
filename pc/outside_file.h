// Files read from outside the machine: a regular file only, opened without blocking, taken in only up to a limit.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace pc {

// The first step of every outside file: open it for reading without waiting and look at
// what it is. The descriptor, with st filled, or -1 with errno saying why. The machine's
// input channel (pc::OpenRegularFile) takes only this step, so that the page, which links
// the channel but reads no host file, carries none of the rest.
int OpenToLook(const std::string& path, struct stat& st);

// No limit on a file's size: for a file read item by item, or only its first part.
constexpr uint64_t kNoSizeLimit = UINT64_MAX;

// Why an outside file is not taken in; None while it is.
enum class Refusal { None, Missing, Unopenable, Folder, NotRegular, TooLarge, ReadFails };

// An outside file held open. Opening never waits (for a FIFO's writer, a device, a file
// another process holds locked) and takes only a regular file no larger than the limit as
// it stands; reading stops as soon as it passes the limit, so a file that grows while it is
// read is refused too, and memory stays bounded. Closed when it goes.
class OutsideFile {
  public:
    OutsideFile(const std::string& path, uint64_t limit);
    ~OutsideFile();
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;

    Refusal refusal() const { return refusal_; }
    int error() const { return error_; }      // the system's reason for Missing, Unopenable, ReadFails
    unsigned kind() const { return kind_; }   // the file type bits (S_IFMT) once it opened
    // "device:inode": the same for every name and link one file is reached by.
    const std::string& identity() const { return identity_; }

    // Appends the rest of the file to text: false, as TooLarge, once text holds more than
    // `most` bytes (it then holds at most one buffer more), or as ReadFails with what came
    // before the failure.
    bool ReadAtMost(std::string& text, uint64_t most);
    bool ReadAll(std::string& text) { return ReadAtMost(text, limit_); }

    // The descriptor, which the caller now closes; -1 when refused.
    int Release();

  private:
    int fd_ = -1;
    uint64_t limit_;
    Refusal refusal_ = Refusal::None;
    int error_ = 0;
    unsigned kind_ = 0;
    std::string identity_;
};

// What reading an outside file whole came to.
struct OutsideText {
    Refusal refusal = Refusal::None;
    int error = 0;         // as OutsideFile::error()
    unsigned kind = 0;     // as OutsideFile::kind()
    std::string text;      // the whole file when refusal is None; "" otherwise
};

// The whole of a regular file of at most `limit` bytes, or why not.
OutsideText ReadOutsideFile(const std::string& path, uint64_t limit);

}  // namespace pc
