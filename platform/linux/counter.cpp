/*
 * Serves the counter interface from the monotonic clock, which setting the system time does not
 * make jump.
 */
#include "platform/counter.h"

#include <time.h>

namespace strlenbv {
namespace {

class MonotonicCounter final : public HighResolutionCounter {
 public:
  bool QueryFrequency(int64_t& ticksPerSecond) override {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
    // Ticks are nanoseconds whatever the clock's resolution; the call above only shows that the
    // clock works.
    ticksPerSecond = 1'000'000'000;
    return true;
  }
  bool QueryCounter(int64_t& ticks) override {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    // 2 s and 5 ns give 2'000'000'005.
    ticks = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return true;
  }
};

}  // namespace

HighResolutionCounter& SystemCounter() {
  static MonotonicCounter counter;
  return counter;
}

}  // namespace strlenbv
