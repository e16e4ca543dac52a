#include "benchmark/score.h"

#include <cmath>

namespace strlenbv {

int64_t FastestRepetition(std::span<const int64_t> ticks) {
  int64_t fastest = ticks.front();
  for (int64_t t : ticks.subspan(1)) {
    if (t < fastest) fastest = t;
  }
  return fastest;
}

double Score(int64_t ticks, int64_t frequency, double scale) {
  const double seconds = static_cast<double>(ticks) / static_cast<double>(frequency);
  // nearbyint follows the default rounding mode: ties go to the even neighbour.
  return static_cast<double>(static_cast<int64_t>(std::nearbyint(seconds * scale)));
}

}  // namespace strlenbv
