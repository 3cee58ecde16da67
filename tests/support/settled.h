// What two runs of the same scripts without input share once nothing more happens: the state and the screen.
#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// The state dump without the fields that go on with the clock (the time, the seconds counter).
nlohmann::ordered_json SettledState();
// The machine's screen, every pixel's colour number.
std::vector<uint8_t> ScreenPixels();

}  // namespace testing_support
