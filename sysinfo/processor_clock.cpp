#include "sysinfo/processor_clock.h"

#include <x86intrin.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <string>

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

std::optional<double> ProcessorClock::MeasureQuarterSecond(int64_t frequency) {
  const int64_t quarter = frequency / 4;
  const int64_t start = ReadCounter();
  const uint64_t tsc0 = readTsc_();
  int64_t now;
  do {
    now = ReadCounter();
  } while (now < start + quarter);
  const uint64_t tsc1 = readTsc_();

  // The wait ends at the first read past the quarter second, so a much longer interval means the
  // process was stopped or not run (a stop signal, a debugger, a virtual machine's steal).
  const int64_t interval = now - start;
  if (interval <= 0 || interval > quarter + quarter / 2 || tsc1 < tsc0) return std::nullopt;
  // In double: cycles times a 1 GHz counter's frequency leaves 64 bits after a few seconds. Not in
  // long double: the tool's own arithmetic stays off the x87 unit, whose control word belongs to the
  // candidates.
  return static_cast<double>(tsc1 - tsc0) * static_cast<double>(frequency) / static_cast<double>(interval);
}

double ProcessorClock::Hz() {
  if (measured_) return hz_;
  int64_t frequency = 0;
  errno = 0;
  if (!counter_.QueryFrequency(frequency)) RaiseOsError(errno);

  // Settle: lets the processor leave any idle state before the measured interval.
  const int64_t start = ReadCounter();
  while (ReadCounter() < start + frequency / 2) {
  }

  for (int attempt = 0; attempt < kMeasureAttempts; ++attempt) {
    if (const std::optional<double> hz = MeasureQuarterSecond(frequency)) {
      hz_ = *hz;
      measured_ = true;
      return hz_;
    }
  }
  throw std::runtime_error("The processor clock could not be measured: " + std::to_string(kMeasureAttempts) +
                           " quarter seconds in a row took far longer");
}

double ProcessorClockHz() {
  static ProcessorClock clock(SystemCounter());
  // The window's Save may describe the machine while a run on the worker thread appends its log.
  static std::mutex measuring;
  std::lock_guard lock(measuring);
  return clock.Hz();
}

}  // namespace strlenbv
