#include "platform/timeout_delivery.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/fault_guard.h"

namespace strlenbv::detail {

struct TimeoutTarget {
  pid_t process;
  pid_t thread;
};

std::shared_ptr<TimeoutTarget> CallingThreadTarget() {
  InstallTimeoutHandler();
  thread_local const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
  return std::make_shared<TimeoutTarget>(TimeoutTarget{getpid(), thread});
}

void DeliverTimeout(TimeoutTarget& target) {
  syscall(SYS_tgkill, target.process, target.thread, kTimeoutSignal);
}

// A signal sent before the entry was forgotten may still be pending: take it while it is blocked, so
// that it cannot end a later candidate's guard.
void ConsumePendingTimeout() {
  sigset_t timeout;
  sigemptyset(&timeout);
  sigaddset(&timeout, kTimeoutSignal);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &timeout, &previous);
  const timespec zero{};
  while (sigtimedwait(&timeout, nullptr, &zero) == kTimeoutSignal) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace strlenbv::detail
