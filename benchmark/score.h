// From repetition ticks to a score.
#pragma once

#include <cstdint>
#include <span>

namespace strlenbv {

// The smallest element; a later one replaces it only when strictly smaller. `ticks` is not empty.
int64_t FastestRepetition(std::span<const int64_t> ticks);

// ticks / frequency seconds times `scale`, rounded to the nearest whole number with ties to even.
double Score(int64_t ticks, int64_t frequency, double scale);

}  // namespace strlenbv
