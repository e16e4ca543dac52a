// The processor clock, measured with the time-stamp counter against the high-resolution counter.
#pragma once

#include <cstdint>

#include "platform/counter.h"

namespace strlenbv {

uint64_t ReadTimeStampCounter();

// Measures once: a half-second settling wait, then a quarter second measured with RDTSC; both waits
// spin on the counter. The first call that completes stores the rate; a call that raises (a counter
// failure is an OsError) leaves it unmeasured.
class ProcessorClock {
 public:
  explicit ProcessorClock(HighResolutionCounter& counter, uint64_t (*readTsc)() = ReadTimeStampCounter)
      : counter_(counter), readTsc_(readTsc) {}

  double Hz();
  bool Measured() const { return measured_; }

 private:
  int64_t ReadCounter();

  HighResolutionCounter& counter_;
  uint64_t (*readTsc_)();
  bool measured_ = false;
  double hz_ = 0;
};

// The process's clock rate in Hz over the system counter, measured on the first call.
double ProcessorClockHz();

}  // namespace strlenbv
