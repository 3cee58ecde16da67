// Fuzz target: arbitrary bytes become start.app and a second script b.app, run headless for three virtual seconds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "front/headless/headless.h"
#include "invariants.h"
#include "run_folder.h"

namespace {
constexpr int64_t kRunMs = 3000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterRunFolder("tivora-fuzz-scripts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScripts(std::string_view(reinterpret_cast<const char*>(data), size));
    front::HeadlessOptions options;
    options.untilMs = kRunMs;
    front::RunHeadless(options);
    fuzz::CheckShellInvariants();
    return 0;
}
