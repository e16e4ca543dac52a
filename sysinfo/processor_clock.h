// The processor clock, measured with the time-stamp counter against the high-resolution counter.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/counter.h"

namespace strlenbv {

uint64_t ReadTimeStampCounter();

// Measures once: a half-second settling wait, then a quarter second measured with RDTSC; both waits
// spin on the counter. A quarter second that ran far longer is measured again, up to
// kMeasureAttempts times. The first call that completes stores the rate; a call that raises (a
// counter failure is an OsError, too many long intervals a runtime_error) leaves it unmeasured.
class ProcessorClock {
 public:
  explicit ProcessorClock(HighResolutionCounter& counter, uint64_t (*readTsc)() = ReadTimeStampCounter)
      : counter_(counter), readTsc_(readTsc) {}

  static constexpr int kMeasureAttempts = 5;

  double Hz();
  bool Measured() const { return measured_; }

 private:
  int64_t ReadCounter();
  // The rate over one quarter second, or nothing when the interval ran far past it.
  std::optional<double> MeasureQuarterSecond(int64_t frequency);

  HighResolutionCounter& counter_;
  uint64_t (*readTsc_)();
  bool measured_ = false;
  double hz_ = 0;
};

// The process's clock rate in Hz over the system counter, measured on the first call; any thread may ask.
double ProcessorClockHz();

}  // namespace strlenbv
