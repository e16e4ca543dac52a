#include "platform/timeout_delivery.h"

#include <windows.h>

#include "platform/fault_guard.h"
#include "platform/os_error.h"

namespace strlenbv::detail {

struct TimeoutTarget {
  TimeoutTarget(HANDLE t, GuardState* s) : thread(t), state(s) {}
  ~TimeoutTarget() { CloseHandle(thread); }
  TimeoutTarget(const TimeoutTarget&) = delete;
  TimeoutTarget& operator=(const TimeoutTarget&) = delete;
  HANDLE thread;
  GuardState* state;
};

std::shared_ptr<TimeoutTarget> CallingThreadTarget() {
  HANDLE thread = nullptr;
  // GetCurrentThread is a pseudo-handle that means the caller: the watchdog needs a real one.
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread,
                       THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, 0))
    RaiseOsError(static_cast<int>(GetLastError()));
  return std::make_shared<TimeoutTarget>(thread, &ThreadGuardState());
}

void DeliverTimeout(TimeoutTarget& target) {
  InterruptGuardedThread(target.thread, *target.state);
}

// The watchdog delivers while the thread is suspended: nothing is ever on its way.
void ConsumePendingTimeout() {}

}  // namespace strlenbv::detail
