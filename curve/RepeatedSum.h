// Many additions of one step to a double, each rounded, without making them one by one.
#pragma once

#include <cstdint>

namespace gear {

// Adds `step` to x up to `count` times, rounding every sum as the processor does, for as long
// as x is at most `limit` before an addition; returns the additions made. The result is x
// made by those additions one at a time, bit for bit.
std::uint64_t AddRepeatedly(double& x, double step, std::uint64_t count, double limit);

} // namespace gear
