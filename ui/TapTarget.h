#pragma once
// The smallest part of the screen a control takes taps on, each way, in points.

namespace skyvela {

inline constexpr double kSmallestTapTarget = 24;

}  // namespace skyvela
