// Test helpers: temporary folders, in-process headless runs, the executable, PNG and dump reading.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>

#include "front/headless/headless.h"

namespace testing_support {

// A fresh temporary folder; the process works inside it while the object lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& content) const;
private:
    std::string path_, previous_;
};

std::string ReadFile(const std::string& path);
// The example scripts: examples/*.app by name, sorted.
std::vector<std::string> ExampleNames();
// A state dump (or any JSON file) parsed: a file in a folder, or one given by its path.
nlohmann::json ReadDump(const TempDir& dir, const std::string& name);
nlohmann::json ReadDump(const std::string& path);
// A dump's "time" alone, for tests that only ask when a run ended.
int64_t DumpTime(const std::string& path);

// Colour number at a pixel of the machine's screen now.
int Pixel(int x, int y);

// One headless run inside the current process, in a fresh temporary folder that holds
// the given files (start.app among them when wanted). Afterwards the machine, the
// desktop state and the tables can be read directly.
struct Run {
    std::map<std::string, std::string> files;
    std::string events;                       // event-file text
    int64_t untilMs = 2000;
    double clockSeconds = front::kDefaultClockSeconds;
};
front::HeadlessResult RunInProcess(const Run& run);
// Inside a TEST body, gtest's own Run() hides the name; this one does not clash.
using HeadlessRun = Run;

// Resets the machine and the shell and sets up the graphics screen as start-up
// leaves it (limits 640 x 480, black screen), without running the shell.
void ResetForUnitTest();

// Puts a window or a line into a table slot by hand, without the opening animation.
void PlaceWindow(int slot, int left, int top, int width, int height, int layer, const char* title = "Notes",
                 int shown = 1);
void PlaceLine(int lineSlot, int owner, int dy, const char* text, int colour = 6);

// Runs the tivora executable with arguments inside a folder; returns its exit code.
struct ExeResult {
    int exitCode = -1;
    std::string out, err;
};
ExeResult RunExe(const std::vector<std::string>& args, const std::string& dir);
// A line for sh, which sends standard error to errFile: its exit code, its standard
// output, and errFile read back (and removed).
ExeResult RunShellLine(const std::string& cmd, const std::string& errFile);

// Reads a palette PNG back as colour numbers (row-major 640 x 480); empty on failure.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> index;
    int At(int x, int y) const { return index[static_cast<size_t>(y) * width + x]; }
    bool paletteIsMachine = false;    // the palette matches the machine's 16 colours in order
};
Picture ReadPng(const std::string& path);

}  // namespace testing_support
