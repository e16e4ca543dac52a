// The high-resolution counter: ticks of a monotonic clock and their frequency.
#pragma once

#include <cstdint>

namespace strlenbv {

class HighResolutionCounter {
 public:
  virtual ~HighResolutionCounter() = default;
  // Each returns false when the system call fails; tests inject counters that do.
  virtual bool QueryFrequency(int64_t& ticksPerSecond) = 0;
  virtual bool QueryCounter(int64_t& ticks) = 0;
};

// The system's monotonic clock in nanoseconds.
HighResolutionCounter& SystemCounter();

}  // namespace strlenbv
