#include "platform/processor_binding.h"

#include <windows.h>

#include "platform/os_error.h"

namespace strlenbv {

int CurrentProcessor() {
  return static_cast<int>(GetCurrentProcessorNumber());
}

void PinCallingThread(int processor) {
  // An error of the system's numbering, whose text the message shows.
  if (processor < 0 || processor >= static_cast<int>(sizeof(DWORD_PTR) * 8))
    RaiseOsError(ERROR_INVALID_PARAMETER);
  if (SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor) == 0)
    RaiseOsError(static_cast<int>(GetLastError()));
}

double ProcessCpuSeconds() {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) * 1e-7;  // 100-ns units
}

// Windows has no /proc/stat, whose unit this is: the per-processor load is not read there.
long ClockTicksPerSecond() {
  return 100;
}

}  // namespace strlenbv
