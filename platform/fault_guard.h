// Guarded candidate calls: processor faults inside a candidate become C++ exceptions at the guard.
//
//   RunGuarded([&] { for (...) result = CallCandidate(f, p); });
//
// Arm the guard once per loop, not per call. A fault ends the body by a long jump back into
// RunGuarded (siglongjmp from the signal handler; on Windows from the routine the vectored exception
// handler sends the thread to), which throws CandidateFault from ordinary code. The body's own frames are
// skipped on that path, so a body holds no object whose destructor must run; keep anything the report needs
// (the pointer of the failing call) outside it or read it from LastCandidateArgument().
#pragma once

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/win32/fault_codes.h"
#endif

namespace strlenbv {

#ifdef _WIN32
// The registers the calling convention preserves, the stack pointer and the resume address
// (platform/win32/guard_jump.S).
struct GuardJumpBuffer {
  alignas(16) uintptr_t slots[32];
};
extern "C" int strlenbv_guard_setjmp(GuardJumpBuffer* buffer) __attribute__((returns_twice));
extern "C" [[noreturn]] void strlenbv_guard_longjmp(GuardJumpBuffer* buffer);
#define STRLENBV_ARM_GUARD(jump) strlenbv_guard_setjmp(&(jump))
#else
using GuardJumpBuffer = sigjmp_buf;
// The mask is not saved (saving costs a system call per arming); the fault path unblocks it.
#define STRLENBV_ARM_GUARD(jump) sigsetjmp(jump, 0)
#endif

struct FaultInfo {
  int signal = 0;
  int code = 0;               // si_code
  uintptr_t address = 0;      // the faulting data address, where the processor reports one
  uintptr_t instruction = 0;  // the instruction pointer at the fault
};

// A read or write of memory the process may not touch in that way (SIGSEGV, or the access violation).
inline bool IsAccessViolation(const FaultInfo& info) {
  return info.signal == SIGSEGV;
}

class CandidateFault : public std::runtime_error {
 public:
  explicit CandidateFault(const FaultInfo& info);
  const FaultInfo& info() const { return info_; }

 private:
  FaultInfo info_;
};

// The signal a watchdog (platform/watchdog.h) sends to a thread whose candidate run
// outlasted its deadline. At an armed guard it ends the body as a fault does, with this signal number.
constexpr int kTimeoutSignal = SIGUSR2;

// The callee-saved registers of a thread at a fault inside an armed guard (x86-64 RBX RBP R12 R13 R14
// R15, i386 EBX ESI EDI EBP), for code that knows what the faulting loop kept in them.
struct FaultRegisters {
  uintptr_t preserved[6];
};
// Runs in the fault handler, before the guard is left: it may touch only thread-local or lock-free
// memory. One observer per process; null for none.
using FaultObserver = void (*)(const FaultRegisters&);
void SetFaultObserver(FaultObserver observer);

// The text of a fault: "Access violation at address ...", "Invalid floating point operation", ...
std::string FaultMessage(const FaultInfo& info);
// The message and, where the faulting instruction lies in a loaded object, its place:
// "Privileged or illegal instruction at address 00007F0A1C2B5120 (code at libmine.so+0x1120)".
std::string FaultReason(const FaultInfo& info);

#ifdef _WIN32
// An exception raised by software inside a candidate (RaiseException, a C++ throw crossing the call):
// FaultInfo's code holds the exception's code.
constexpr int kRaisedExceptionSignal = 0x100;
#endif

// Makes a crash of the tool's own code end the process with a failure status (Windows: the exception's
// code, with a line on standard error; POSIX systems do so already). Main calls it first.
void InstallCrashStatus();

// Installs the fault handlers (once per process), gives this thread an alternate signal stack and
// the candidate x87 control word. RunGuarded calls it; a thread may call it earlier.
void PrepareCandidateThread();

// Put back what a candidate may have taken from the signal protection and return what was changed,
// one notice each ("changed the handler of SIGSEGV"); empty when all was in place. A few system calls:
// run them before and after each candidate.
// The handlers of the fault signals and of the time-limit signal: the process's, shared by all threads.
std::vector<std::string> RestoreFaultHandlers();
// The calling thread's alternate signal stack, and those signals blocked in its mask.
std::vector<std::string> RestoreThreadSignalState();
// Both: the handlers' changes first.
std::vector<std::string> RestoreSignalProtection();

namespace detail {

struct GuardState {
  GuardJumpBuffer* current = nullptr;
  FaultInfo fault;
  bool prepared = false;
  // Set when the time-limit signal arrives; while it is set every arming fails at once.
  volatile sig_atomic_t timedOut = 0;
  // 1 while the body of the innermost guard runs: only then may the time-limit signal end it.
  volatile sig_atomic_t interruptible = 0;
  // Counts the time-limit signals this thread took: the watchdog sees from it whether one got through.
  std::atomic<unsigned> timeoutsTaken{0};
#ifdef _WIN32
  char* landingStackTop = nullptr;  // where a fault or a time limit resumes this thread
#endif
};

GuardState& ThreadGuardState();
// The observer SetFaultObserver put in place, or null.
FaultObserver CurrentFaultObserver();

// What each system does (platform/linux/, platform/win32/) for PrepareCandidateThread: install the
// process's fault handlers (called once), and give the calling thread what it resumes on after a fault
// (an alternate signal stack; on Windows a landing stack and a stack-overflow reserve).
void InstallFaultHandlers();
void PrepareThreadForFaults();

// Unblocks the fault signals and restores the floating-point state after a siglongjmp.
void RecoverAfterFault();

#ifdef _WIN32
// The time limit on Windows, from the watchdog's thread: suspends `thread` (whose guard state is
// `state`), ends its guarded body as a fault does when it is in one, else marks it so that its next
// arming fails, and resumes it.
void InterruptGuardedThread(void* thread, GuardState& state);
#else
// Installs the handler of kTimeoutSignal (once per process); the watchdog does before its first send.
void InstallTimeoutHandler();
#endif
[[noreturn]] void ThrowTimedOut();

class GuardLink {
 public:
  GuardLink(GuardState& state, GuardJumpBuffer* jump)
      : state_(state), previous_(state.current), outerInterruptible_(state.interruptible) {
    state_.current = jump;
  }
  ~GuardLink() {
    state_.interruptible = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    state_.current = previous_;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    state_.interruptible = outerInterruptible_;
  }
  GuardLink(const GuardLink&) = delete;
  GuardLink& operator=(const GuardLink&) = delete;

 private:
  GuardState& state_;
  GuardJumpBuffer* const previous_;
  const sig_atomic_t outerInterruptible_;
};

}  // namespace detail

// The fault the last guard of this thread caught: what its CandidateFault told.
inline const FaultInfo& LastCandidateFault() {
  return detail::ThreadGuardState().fault;
}

// True while the calling thread is inside RunGuarded.
inline bool GuardArmed() {
  return detail::ThreadGuardState().current != nullptr;
}

template <class Body>
void RunGuarded(Body&& body) {
  detail::GuardState& state = detail::ThreadGuardState();
  if (!state.prepared) PrepareCandidateThread();
  GuardJumpBuffer jump;
  detail::GuardLink link(state, &jump);
  if (STRLENBV_ARM_GUARD(jump) != 0) {
    // The time-limit signal is blocked here until RecoverAfterFault: it cannot jump back in.
    state.interruptible = 0;
    detail::RecoverAfterFault();
    throw CandidateFault(state.fault);
  }
  // A limit that passed before the body could be interrupted ends it here instead.
  state.interruptible = 1;
  if (state.timedOut) {
    state.interruptible = 0;
    detail::ThrowTimedOut();
  }
  body();
}

}  // namespace strlenbv
