// The one input channel: opening regular files only, and reading them item by item.
#include <cstdio>
#include <string>

#include "base/trap_hook.h"
#include "pc/disk.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "screen/script_item.h"

namespace {

// Every whole disk block read costs its machine time and is a service call of its own,
// so the front end gets its turn however long one item goes on.
void CountByteRead(pc::Machine& m) {
    if (++m.inputBlockBytes < pc::kDiskBlockBytes) return;
    m.inputBlockBytes = 0;
    pc::ElapseUs(pc::kDiskBlockUs);
    pc::GiveFrontEndItsTurn();
}

// Reads one byte; EOF at the end and after a read failure, which also marks the
// channel as failed so that reading ends there.
int NextByte() {
    pc::Machine& m = pc::M();
    if (m.inputEnded) return EOF;
    int c = getc_unlocked(m.input);   // the channel is this thread's alone
    if (c != EOF) CountByteRead(m);
    if (c == EOF && std::ferror(m.input)) m.inputFailed = m.inputEnded = true;
    return c;
}

// The input channel as a source of bytes for the item rules.
struct ChannelBytes {
    int Next() { return NextByte(); }
    void PutBack(int c) {
        if (c != EOF) std::ungetc(c, pc::M().input);
    }
};

}  // namespace

void OpenInputFile(std::string_view name) {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    // A NUL inside the name would cut it short and open some other file.
    if (m.input || name.empty() || name.find('\0') != std::string_view::npos) return RaiseError();
    // Found on the machine's disk: in its folder, or at the file a mapped name stands for.
    std::string path = pc::DiskPath(name);
    pc::DiskHook disk = pc::CurrentDiskHook();
    FILE* f = disk ? disk(path.c_str()) : pc::OpenRegularFile(path);
    if (!f) return RaiseError();
    m.input = f;
    m.inputFailed = m.inputEnded = false;
    m.inputBlockBytes = 0;
}

bool AtEndOfInput() {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    if (!m.input) {
        RaiseError();
        return true;
    }
    int c = NextByte();
    if (c == EOF) {
        if (m.inputFailed) {
            m.inputFailed = false;   // report the failure once, then read as ended
            RaiseError();
        }
        return true;
    }
    ChannelBytes{}.PutBack(c);
    return false;
}

std::string ReadInputItem() {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    if (!m.input) {
        RaiseError();
        return {};
    }
    ChannelBytes channel;
    std::string item = ReadScriptItem(channel);
    if (m.inputFailed) {
        m.inputFailed = false;
        RaiseError();
    }
    return item;
}

void CloseInputFile() {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    if (m.input) std::fclose(m.input);
    m.input = nullptr;
    m.inputFailed = m.inputEnded = false;
}
