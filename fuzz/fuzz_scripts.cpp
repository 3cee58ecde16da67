// Fuzz target: arbitrary bytes become start.app and a second script b.app, run headless for three virtual seconds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "front/headless/headless.h"
#include "invariants.h"
#include "run_folder.h"

namespace {
// Everything after the first mark is b.app, which start.app can READ; without a mark
// there is no b.app, so reading it fails.
constexpr std::string_view kSecondScriptMark = "\n--b.app--\n";
constexpr int64_t kRunMs = 3000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterRunFolder("tivora-fuzz-scripts");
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
    front::HeadlessOptions options;
    options.untilMs = kRunMs;
    front::RunHeadless(options);
    fuzz::CheckShellInvariants();
    return 0;
}
