// Fuzz target: the state reader, on whole files and on states damaged behind a good checksum, and the runs it resumes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "front/core/state_file.h"
#include "front/headless/headless.h"
#include "invariants.h"
#include "run_folder.h"

namespace {

// A state saved during a drag, after a script has been read: its content is what the
// patching half of the inputs spoils.
std::string goodContent;

void SaveGoodState() {
    fuzz::WriteRunFile("start.app", "CREATEWINDOW Notes\r\nSAYIN 2 a line\r\nSAY fuzzed\r\n");
    front::HeadlessOptions options;
    std::string error;
    if (!front::ParseEvents("600 mouse 100 10 0\n700 mouse 100 10 1\n800 mouse 150 60 1\n850 save-state good.tivstate\n",
                            "good.txt", options.script, error))
        std::abort();
    options.keepStates = true;
    options.untilMs = 900;
    front::RunHeadless(options);
    FILE* f = std::fopen("good.tivstate", "rb");
    if (!f) std::abort();
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    auto state = std::make_unique<front::SavedState>();
    if (!front::DecodeState(bytes, *state, error)) std::abort();
    goodContent = front::StateContent(*state);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterRunFolder("tivora-fuzz-state");
    SaveGoodState();
    return 0;
}

// The first byte chooses: even, the rest is a whole file; odd, the rest is patches of
// the good state's content, five bytes each (an offset of 4 and a byte), packed and
// checked anew, so that every value is read as if it had been saved so.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes;
    if (data[0] % 2 == 0) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        std::string content = goodContent;
        for (size_t i = 1; i + 5 <= size; i += 5) {
            uint32_t at = data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
            content[at % content.size()] = static_cast<char>(data[i + 4]);
        }
        bytes = front::PackStateContent(content);
    }
    auto state = std::make_shared<front::SavedState>();
    std::string why;
    if (!front::DecodeState(bytes, *state, why)) return 0;
    // Whatever was accepted resumes and runs on without breaking a rule of the shell.
    front::HeadlessOptions options;
    options.resume = state;
    options.untilMs = state->momentMs + 300;
    front::RunHeadless(options);
    fuzz::CheckShellInvariants();
    return 0;
}
