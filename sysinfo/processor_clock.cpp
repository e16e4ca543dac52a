#include "sysinfo/processor_clock.h"

#include <x86intrin.h>

#include <cerrno>

#include "platform/os_error.h"

namespace strlenbv {

uint64_t ReadTimeStampCounter() {
  return __rdtsc();
}

int64_t ProcessorClock::ReadCounter() {
  int64_t ticks = 0;
  errno = 0;
  if (!counter_.QueryCounter(ticks)) RaiseOsError(errno);
  return ticks;
}

double ProcessorClock::Hz() {
  if (measured_) return hz_;
  int64_t frequency = 0;
  errno = 0;
  if (!counter_.QueryFrequency(frequency)) RaiseOsError(errno);

  // Settle: lets the processor leave any idle state before the measured interval.
  int64_t start = ReadCounter();
  while (ReadCounter() < start + frequency / 2) {
  }

  start = ReadCounter();
  const uint64_t tsc0 = readTsc_();
  int64_t now;
  do {
    now = ReadCounter();
  } while (now < start + frequency / 4);
  const uint64_t tsc1 = readTsc_();

  const int64_t cycles = static_cast<int64_t>(tsc1 - tsc0);
  // Divided in double, not long double: the tool's own arithmetic stays off the x87 unit, whose
  // control word belongs to the candidates.
  hz_ = static_cast<double>(cycles * frequency) / static_cast<double>(now - start);
  measured_ = true;
  return hz_;
}

double ProcessorClockHz() {
  static ProcessorClock clock(SystemCounter());
  return clock.Hz();
}

}  // namespace strlenbv
