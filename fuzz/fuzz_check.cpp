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

#include "front/check/check.h"
#include "front/common/snapshot.h"
#include "front/headless/headless.h"
#include "invariants.h"
#include "pc/machine.h"
#include "run_folder.h"

namespace {

namespace fs = std::filesystem;
using front::check::ScriptFile;

// As in fuzz_scripts: everything after the first mark is b.app.
constexpr std::string_view kSecondScriptMark = "\n--b.app--\n";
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
    f.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return f;
}

// The state two runs share once nothing more happens: the dump without the clock's fields.
nlohmann::ordered_json Settled() {
    nlohmann::ordered_json d = front::StateDump();
    d.erase("time");
    d["state"].erase("secondsCounter");
    d["state"].erase("lastTick");
    return d;
}

std::vector<uint8_t> Screen() {
    const auto& p = pc::M().pixels;
    return std::vector<uint8_t>(&p[0][0], &p[0][0] + sizeof p);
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
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t mark = input.find(kSecondScriptMark);
    fuzz::WriteRunFile("start.app", input.substr(0, mark));
    if (mark == std::string_view::npos)
        fuzz::RemoveRunFile("b.app");
    else
        fuzz::WriteRunFile("b.app", input.substr(mark + kSecondScriptMark.size()));
    front::check::CheckResult r = front::check::CheckScript(ReadRunFile("start.app"), ReadRunFile);
    if (!r.uncheckable.empty()) Disagree(r.uncheckable.front());
    fuzz::CheckShellInvariants();
    bool compare = r.dryRunWhole && r.dryRunMs + kSettleMs <= kRunMs;
    nlohmann::ordered_json dry = compare ? Settled() : nlohmann::ordered_json();
    std::vector<uint8_t> dryScreen = compare ? Screen() : std::vector<uint8_t>();
    front::HeadlessOptions options;
    options.untilMs = kRunMs;
    front::RunHeadless(options);
    fuzz::CheckShellInvariants();
    if (compare && dry != Settled()) Disagree("the state at the end\n" + dry.dump() + "\n" + Settled().dump());
    if (compare && dryScreen != Screen()) Disagree("the screen at the end");
    return 0;
}
