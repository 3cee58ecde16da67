// Fuzz target: the script checker on arbitrary start.app and b.app; its dry run must keep track of every
// command, and where it ends on its own within the run, leave the state a headless run of the folder leaves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "front/headless/headless.h"
#include "invariants.h"
#include "run_folder.h"
#include "support/settled.h"

namespace {

namespace fs = std::filesystem;
using front::check::ScriptFile;

constexpr int64_t kRunMs = 3000;
// A dry run that ends this long before the headless run's end is compared with it.
constexpr int64_t kSettleMs = 1000;

// A READ target as the shell finds it in the run folder: a regular file, or nothing.
ScriptFile ReadRunFile(std::string_view name) {
    ScriptFile f;
    f.shown = std::string(name);
    std::error_code ec;
    fs::path path{std::string(name)};
    if (name.empty() || name.find('\0') != std::string_view::npos || !fs::is_regular_file(path, ec)) {
        f.status = ScriptFile::Status::Missing;
        return f;
    }
    f.id = fs::canonical(path, ec).string();
    std::ifstream in(path, std::ios::binary);
    f.SetText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return f;
}

[[noreturn]] void Disagree(const std::string& what) {
    std::fprintf(stderr, "checker and headless run disagree: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterRunFolder("tivora-fuzz-check");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScripts(std::string_view(reinterpret_cast<const char*>(data), size));
    front::check::CheckResult r = front::check::CheckScript(ReadRunFile("start.app"), ReadRunFile);
    if (!r.uncheckable.empty()) Disagree(r.uncheckable.front());
    fuzz::CheckShellInvariants();
    bool compare = r.dryRunWhole && r.dryRunMs + kSettleMs <= kRunMs;
    nlohmann::ordered_json dry = compare ? testing_support::SettledState() : nlohmann::ordered_json();
    std::vector<uint8_t> dryScreen = compare ? testing_support::ScreenPixels() : std::vector<uint8_t>();
    front::HeadlessOptions options;
    options.untilMs = kRunMs;
    front::RunHeadless(options);
    fuzz::CheckShellInvariants();
    if (compare && dry != testing_support::SettledState()) Disagree("the state at the end\n" + dry.dump() + "\n" + testing_support::SettledState().dump());
    if (compare && dryScreen != testing_support::ScreenPixels()) Disagree("the screen at the end");
    return 0;
}
