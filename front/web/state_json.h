// The page's state dump: the very JSON text a headless --dump writes, without the JSON library's bulk.
#pragma once
#include <string>

namespace front {

// Every variable and table of the shell, as front/host/snapshot.h's StateDump gives
// them, written compactly with texts in UTF-8 (each broken sequence becomes U+FFFD).
std::string StateJson();

}  // namespace front
