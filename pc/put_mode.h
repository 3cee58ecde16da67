// How a block transfer lays its pixels on the screen: copied, or combined by exclusive-or.
#pragma once

namespace pc {
enum class PutMode { Copy, ExclusiveOr };
}  // namespace pc
