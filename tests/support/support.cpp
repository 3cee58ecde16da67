// Test helpers: temporary folders, in-process headless runs, the executable, PNG and dump reading.
#include "support/support.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/state.h"
#include "pc/machine.h"
#include "shell/shell.h"
#include "windows/windows.h"

namespace testing_support {

// Gives tests a folder to work in, ways to run the shell there, and readers for what a run leaves.
// In-process runs leave their result in the global machine and desk, which can be read after the
// call, while RunExe and RunShellLine start a process and hand back its exit code and output.
// TempDir changes the working directory of the whole process, so nested objects must end in
// reverse order of their creation.
TempDir::TempDir() {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/tivora-test-XXXXXX";
    char* p = ::mkdtemp(tmpl);
    if (!p) std::abort();
    path_ = p;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // The folder is left before it is deleted, and its owner gets all rights back in case a test
    // took them away. The error code keeps the destructor from throwing.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
    std::ofstream out(File(name), std::ios::binary);
    out << content;
}

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(TIVORA_SOURCE_DIR "/examples"))
        if (e.path().extension() == ".app") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Parsing throws on empty text, so a missing dump ends the test with an exception.
nlohmann::json ReadDump(const std::string& path) { return nlohmann::json::parse(ReadFile(path)); }

nlohmann::json ReadDump(const TempDir& dir, const std::string& name) { return ReadDump(dir.File(name)); }

int64_t DumpTime(const std::string& path) { return ReadDump(path)["time"].get<int64_t>(); }

int Pixel(int x, int y) { return pc::M().pixels[y][x]; }

front::HeadlessResult RunInProcess(const Run& run) {
    // Lives until the run has ended; the files go with it on return, and only the state in memory
    // stays.
    TempDir dir;
    for (const auto& [name, content] : run.files) dir.Write(name, content);
    front::HeadlessOptions o;
    std::string error;
    if (!front::ParseEvents(run.events, "events", o.script, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    o.clockSeconds = run.clockSeconds;
    o.untilMs = run.untilMs;
    return front::RunHeadless(o);
}

void ResetForUnitTest() {
    pc::SetServiceHook(nullptr);
    front::StartShell(front::kDefaultClockSeconds);
    pc::M().mode = pc::ScreenMode::Graphics;
    desk.maxX = 640;
    desk.maxY = 480;
}

void PlaceWindow(int slot, int left, int top, int width, int height, int layer, const char* title, int shown) {
    WindowRecord* w = WindowSlot(slot);
    // A failed assertion leaves this function only; the calling test goes on.
    ASSERT_NE(w, nullptr);
    w->left = static_cast<int16_t>(left);
    w->top = static_cast<int16_t>(top);
    w->width = static_cast<int16_t>(width);
    w->height = static_cast<int16_t>(height);
    w->layer = static_cast<int16_t>(layer);
    w->shown = static_cast<int16_t>(shown);
    w->title.Set(title);
    w->nextLineY = 23;
}

void PlaceLine(int lineSlot, int owner, int dy, const char* text, int colour) {
    TextLineRecord* l = LineSlot(lineSlot);
    ASSERT_NE(l, nullptr);
    l->owner = static_cast<int16_t>(owner);
    l->dx = 3;
    l->dy = static_cast<int16_t>(dy);
    l->colour = static_cast<int16_t>(colour);
    l->text.Set(text);
}

ExeResult RunExe(const std::vector<std::string>& args, const std::string& dir) {
    std::string cmd = "cd '" + dir + "' && '" TIVORA_EXE "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    // sh opens this path after its cd and the test reads it from its own directory, so dir must be
    // absolute.
    std::string errFile = dir + "/.stderr";
    return RunShellLine(cmd + " 2>'" + errFile + "' </dev/null", errFile);
}

ExeResult RunShellLine(const std::string& cmd, const std::string& errFile) {
    ExeResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    // Reads to the end before pclose, so a child with much output is not stuck on a full pipe.
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(errFile);
    std::remove(errFile.c_str());
    return r;
}

namespace {
Picture ReadPngFrom(FILE* f) {
    Picture pic;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp. pic may be half filled by then, so a
    // fresh empty one is returned.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Picture{};
    }
    png_init_io(png, f);
    // Packing spreads pixels of less than 8 bits to one byte each, which the copy of width bytes
    // per row relies on.
    png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &entries) &&
        entries == 16) {
        pic.width = static_cast<int>(png_get_image_width(png, info));
        pic.height = static_cast<int>(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < pic.height; y++) pic.index.insert(pic.index.end(), rows[y], rows[y] + pic.width);
        pic.paletteIsMachine = true;
        for (int i = 0; i < 16; i++) {
            const auto& c = pc::kPalette[i];
            if (palette[i].red != c.r || palette[i].green != c.g || palette[i].blue != c.b) pic.paletteIsMachine = false;
        }
    }
    // The rows belong to libpng and are freed here, after their copy into pic.
    png_destroy_read_struct(&png, &info, nullptr);
    return pic;
}
}  // namespace

Picture ReadPng(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Picture{};
    Picture pic = ReadPngFrom(f);
    std::fclose(f);
    return pic;
}

}  // namespace testing_support
