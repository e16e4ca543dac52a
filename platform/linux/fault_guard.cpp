#include "platform/fault_guard.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/x87.h"

namespace strlenbv {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
// A candidate that zeroes its stack pointer or recurses without end needs the handler to run here.
constexpr size_t kAltStackSize = 64 * 1024;

// The kernel keeps EFLAGS.AC for the handler and siglongjmp does not restore it; a candidate that set
// it would make every later misaligned access of the harness fault.
inline void ClearAlignmentCheck() {
#ifdef __x86_64__
  asm volatile("pushfq\n\tandq %0, (%%rsp)\n\tpopfq" : : "i"(~STRLENBV_EFLAGS_AC) : "memory", "cc");
#else
  asm volatile("pushfl\n\tandl %0, (%%esp)\n\tpopfl" : : "i"(~STRLENBV_EFLAGS_AC) : "memory", "cc");
#endif
}

uintptr_t InstructionPointer(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
#ifdef __x86_64__
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#else
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#endif
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGTRAP:
      return "SIGTRAP";
    case kTimeoutSignal:
      return "SIGUSR2";
    default:
      return "a signal";
  }
}

// Hands the faulting thread's callee-saved registers to the observer, if there is one.
void NotifyFaultObserver(void* context) {
  const FaultObserver observer = detail::CurrentFaultObserver();
  if (observer == nullptr) return;
  const auto* uc = static_cast<const ucontext_t*>(context);
#ifdef __x86_64__
  constexpr int kPreserved[] = {REG_RBX, REG_RBP, REG_R12, REG_R13, REG_R14, REG_R15};
#else
  constexpr int kPreserved[] = {REG_EBX, REG_ESI, REG_EDI, REG_EBP};
#endif
  FaultRegisters registers{};
  int i = 0;
  for (int reg : kPreserved) registers.preserved[i++] = static_cast<uintptr_t>(uc->uc_mcontext.gregs[reg]);
  observer(registers);
}

void FaultHandler(int sig, siginfo_t* info, void* context) {
  ClearAlignmentCheck();
  detail::GuardState& state = detail::ThreadGuardState();
  if (state.current == nullptr) {
    // A fault of the tool's own code: take the default action (a core dump, not a hidden error).
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  state.fault.signal = sig;
  state.fault.code = info->si_code;
  state.fault.address = reinterpret_cast<uintptr_t>(info->si_addr);
  state.fault.instruction = InstructionPointer(context);
  NotifyFaultObserver(context);
  siglongjmp(*state.current, 1);
}

// The watchdog's signal. Outside a guard's body it only leaves the mark that makes the next
// arming fail; inside one it ends the body as a fault does. Signals that the watchdog did not send are
// ignored.
void TimeoutHandler(int sig, siginfo_t* info, void* context) {
  if (info->si_code != SI_TKILL || info->si_pid != getpid()) return;
  detail::GuardState& state = detail::ThreadGuardState();
  state.timeoutsTaken.fetch_add(1, std::memory_order_relaxed);
  state.timedOut = 1;
  if (state.current == nullptr || state.interruptible == 0) return;
  ClearAlignmentCheck();
  state.interruptible = 0;
  state.fault = FaultInfo{sig, info->si_code, 0, InstructionPointer(context)};
  siglongjmp(*state.current, 1);
}

struct sigaction FaultAction() {
  struct sigaction action {};
  action.sa_sigaction = FaultHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // The watchdog's signal waits until the fault path has unblocked the signals.
  sigaddset(&action.sa_mask, kTimeoutSignal);
  return action;
}

struct sigaction TimeoutAction() {
  struct sigaction action {};
  action.sa_sigaction = TimeoutHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : kFaultSignals) sigaddset(&action.sa_mask, sig);
  return action;
}

std::atomic<bool> timeoutHandlerInstalled{false};

void InstallTimeoutHandlerOnce() {
  const struct sigaction action = TimeoutAction();
  sigaction(kTimeoutSignal, &action, nullptr);
  timeoutHandlerInstalled = true;
}

// Reinstalls `wanted` for `sig` unless it is in place; true when it was not.
bool ReinstallIfChanged(int sig, const struct sigaction& wanted) {
  struct sigaction current {};
  sigaction(sig, nullptr, &current);
  const int flags = SA_SIGINFO | SA_ONSTACK;
  if ((current.sa_flags & flags) == flags && current.sa_sigaction == wanted.sa_sigaction) return false;
  sigaction(sig, &wanted, nullptr);
  return true;
}

// Owns one thread's alternate signal stack and takes it out of use when the thread ends.
class AltStack {
 public:
  AltStack() : memory_(std::make_unique<char[]>(kAltStackSize)) { Install(); }
  void Install() {
    stack_t stack{};
    stack.ss_sp = memory_.get();
    stack.ss_size = kAltStackSize;
    sigaltstack(&stack, nullptr);
  }
  // True when the thread's alternate stack is no longer this one.
  bool Replaced() const {
    stack_t current{};
    sigaltstack(nullptr, &current);
    return (current.ss_flags & SS_DISABLE) != 0 || current.ss_sp != memory_.get() ||
           current.ss_size != kAltStackSize;
  }
  ~AltStack() {
    stack_t stack{};
    stack.ss_flags = SS_DISABLE;
    sigaltstack(&stack, nullptr);
  }
  AltStack(const AltStack&) = delete;
  AltStack& operator=(const AltStack&) = delete;

 private:
  std::unique_ptr<char[]> memory_;
};

}  // namespace

namespace detail {

void InstallFaultHandlers() {
  const struct sigaction action = FaultAction();
  for (int sig : kFaultSignals) sigaction(sig, &action, nullptr);
}

void RecoverAfterFault() {
  sigset_t faults;
  sigemptyset(&faults);
  for (int sig : kFaultSignals) sigaddset(&faults, sig);
  sigaddset(&faults, kTimeoutSignal);  // blocked while its handler ran
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
  ResetFloatingPointState();
}

void InstallTimeoutHandler() {
  static std::once_flag installed;
  std::call_once(installed, InstallTimeoutHandlerOnce);
}

}  // namespace detail

AltStack& ThreadAltStack() {
  thread_local AltStack altStack;
  return altStack;
}

namespace detail {

void PrepareThreadForFaults() {
  ThreadAltStack();
}

}  // namespace detail

std::vector<std::string> RestoreFaultHandlers() {
  PrepareCandidateThread();
  std::vector<std::string> changes;
  const struct sigaction fault = FaultAction();
  for (int sig : kFaultSignals) {
    if (ReinstallIfChanged(sig, fault))
      changes.push_back(std::string("changed the handler of ") + SignalName(sig));
  }
  // Before the first time limit the handler is not the tool's yet; the watchdog installs it then.
  if (timeoutHandlerInstalled && ReinstallIfChanged(kTimeoutSignal, TimeoutAction()))
    changes.push_back(std::string("changed the handler of ") + SignalName(kTimeoutSignal));
  return changes;
}

std::vector<std::string> RestoreThreadSignalState() {
  PrepareCandidateThread();
  std::vector<std::string> changes;
  AltStack& altStack = ThreadAltStack();
  if (altStack.Replaced()) {
    altStack.Install();
    changes.push_back("changed the alternate signal stack of its thread");
  }
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  sigset_t blocked;
  sigemptyset(&blocked);
  std::string names;
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, kTimeoutSignal}) {
    if (sigismember(&mask, sig) != 1) continue;
    sigaddset(&blocked, sig);
    names += (names.empty() ? "" : ", ") + std::string(SignalName(sig));
  }
  if (!names.empty()) {
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    changes.push_back("left " + names + " blocked");
  }
  return changes;
}

// A crashed process ends with the signal's status already.
void InstallCrashStatus() {}

}  // namespace strlenbv
