// Sets up the shell states the figures are taken in, through the shell's own procedures.
#include "workload.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/state.h"
#include "commands/commands.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

namespace bench {

namespace {

// Brings the shell into a known state before a figure is taken. PowerOn gives a fresh shell,
// BuildBusyDesktop calls it and then fills the desktop, and StartShell runs a start script until
// the queue is empty. Files go into a scratch folder that is made on first use and becomes the
// current directory, so bare names such as start.app resolve there.
std::string scratch, memoryScratch;
int64_t startUpUs = 0;

// Steps out of the folder before deleting it, as it is the current directory. The error_code forms
// keep a failure from throwing inside an exit handler, which would terminate the program.
void RemoveScratch() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(scratch, ec);
}

void RemoveMemoryScratch() {
    std::error_code ec;
    std::filesystem::remove_all(memoryScratch, ec);
}

// Start-up ends by showing the pointer; the first service call after that belongs to
// the first pass of the main loop, and the run stops there.
void StopAtFirstPass() {
    if (pc::M().pointerCounter == 0) throw pc::MachineStopped{};
}

}  // namespace

const char* const kSampleScript =
    "CREATEWINDOW Notes\r\n"
    "SAYIN 2 Windows open where the script says,\r\n"
    "SAYIN 2 \"and lines, commas and all, go in.\"\r\n"
    "MSGBOX\r\n"
    "SAY Hello from the start script\r\n"
    "SHOWBAR\r\n";

int64_t StartUpTimeUs() { return startUpUs; }

void PowerOn() {
    pc::SetServiceHook(nullptr);
    pc::CloseInputFileIfOpen();
    front::StartShell(front::kDefaultClockSeconds);
    SetGraphicsScreen();
    desk.maxX = 640;
    desk.maxY = 480;
}

const std::string& ScratchDir() {
    if (scratch.empty()) {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/tivora-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        scratch = pattern;
        std::filesystem::current_path(scratch);
        std::atexit(RemoveScratch);
    }
    return scratch;
}

const std::string& MemoryScratchDir() {
    if (memoryScratch.empty()) {
        char pattern[] = "/dev/shm/tivora-bench-XXXXXX";
        if (::mkdtemp(pattern)) {
            memoryScratch = pattern;
            std::atexit(RemoveMemoryScratch);
        } else {
            // ScratchDir registers its own removal, so the fallback needs no second exit handler.
            memoryScratch = ScratchDir();
        }
    }
    return memoryScratch;
}

void WriteScratchFile(const std::string& name, const std::string& content) {
    // The stream is a temporary, so the file is closed by the end of the statement and can be read
    // at once.
    std::ofstream(ScratchDir() + "/" + name, std::ios::binary) << content;
}

bool BuildBusyDesktop(std::string* why) {
    PowerOn();
    for (int i = 1; i <= kBusyWindows; i++) {
        std::string title = "Window " + std::to_string(i);
        CreateWindow(20 + 30 * (i - 1), 10 + 25 * (i - 1), 300, 150, i, title);
    }
    for (int k = 1; k <= kBusyLines; k++) {
        int window = (k - 1) / (kBusyLines / kBusyWindows) + 1;
        AddTextLine(k % 15 + 1, "Line " + std::to_string(k) + " of a busy desktop", window);
    }
    RedrawDesktop();
    int windows = 0, lines = 0;
    for (int i = 1; i <= kWindowSlots; i++) windows += WindowSlot(i)->layer > 0 && WindowSlot(i)->shown == 1;
    for (int i = 1; i <= kLineSlots; i++) lines += LineSlot(i)->owner > 0;
    if (windows == kBusyWindows && lines == kBusyLines) return true;
    *why = "the window manager holds " + std::to_string(windows) + " windows and " + std::to_string(lines) +
           " lines (not built yet?)";
    return false;
}

bool StartShell(const std::string& startApp, std::string* why) {
    ScratchDir();
    WriteScratchFile("start.app", startApp);
    pc::CloseInputFileIfOpen();
    front::StartShell(front::kDefaultClockSeconds);
    front::RunShell(StopAtFirstPass);
    startUpUs = pc::M().timeUs;
    if (pc::M().pointerCounter != 0) {
        *why = "start-up did not show the pointer";
        return false;
    }
    try {
        for (int pass = 0; pass < 100000; pass++) {
            RunOnePassThenPollKey();
            if (desk.queueCount == 0 && pass >= 10) return true;
        }
    } catch (const pc::MachineStopped&) {
        *why = "the shell ended during its start script";
        return false;
    }
    *why = "the command queue never emptied";
    return false;
}

void WriteCommandChain() {
    for (int file = 0; file < kChainFiles; file++) {
        std::string text;
        // Counts from 1 to leave the last item for the READ line.
        for (int item = 1; item < kScriptFileItems; item++) text += "BEEP\r\n";
        // The modulo closes the ring: with 12 files, chain11.app reads chain0.app.
        text += "READ chain" + std::to_string((file + 1) % kChainFiles) + ".app\r\n";
        WriteScratchFile("chain" + std::to_string(file) + ".app", text);
    }
    std::string self;
    for (int item = 1; item < kSelfReadingItems; item++) self += "BEEP\r\n";
    WriteScratchFile("self.app", self + "READ self.app\r\n");
    ::sync();   // written back now, not while the scripts are timed
}

}  // namespace bench
