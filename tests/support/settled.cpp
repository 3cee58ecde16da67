// The state and screen that two runs without input share once settled, for comparing a dry run with a real one.
#include "support/settled.h"

#include "front/host/snapshot.h"
#include "pc/machine.h"

namespace testing_support {

nlohmann::ordered_json SettledState() {
    nlohmann::ordered_json dump = front::StateDump();
    dump.erase("time");
    dump["state"].erase("secondsCounter");
    dump["state"].erase("lastTick");
    return dump;
}

std::vector<uint8_t> ScreenPixels() {
    const auto& p = pc::M().pixels;
    return std::vector<uint8_t>(&p[0][0], &p[0][0] + sizeof p);
}

}  // namespace testing_support
