#include "platform/processor_binding.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"

namespace strlenbv {

int CurrentProcessor() {
  return sched_getcpu();
}

void PinCallingThread(int processor) {
  if (processor < 0) RaiseOsError(EINVAL);
  const int count = processor + 1;
  cpu_set_t* set = CPU_ALLOC(count);
  if (set == nullptr) RaiseOsError(ENOMEM);
  const size_t size = CPU_ALLOC_SIZE(count);
  CPU_ZERO_S(size, set);
  CPU_SET_S(static_cast<size_t>(processor), size, set);
  const int result = sched_setaffinity(0, size, set);
  const int error = errno;
  CPU_FREE(set);
  if (result != 0) RaiseOsError(error);
}

double ProcessCpuSeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long ClockTicksPerSecond() {
  const long ticks = sysconf(_SC_CLK_TCK);
  return ticks > 0 ? ticks : 100;
}

}  // namespace strlenbv
