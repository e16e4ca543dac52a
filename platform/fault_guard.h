// Guarded candidate calls: processor faults inside a candidate become C++ exceptions at the guard.
//
//   RunGuarded([&] { for (...) result = CallCandidate(f, p); });
//
// Arm the guard once per loop, not per call. A fault ends the body by siglongjmp back into
// RunGuarded, which throws CandidateFault from ordinary code. The body's own frames are skipped
// on that path, so a body holds no object whose destructor must run; keep anything the report needs
// (the pointer of the failing call) outside it or read it from LastCandidateArgument().
#pragma once

#include <csetjmp>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace strlenbv {

struct FaultInfo {
  int signal = 0;
  int code = 0;                   // si_code
  uintptr_t address = 0;          // the faulting data address, where the processor reports one
  uintptr_t instruction = 0;      // the instruction pointer at the fault
};

class CandidateFault : public std::runtime_error {
 public:
  explicit CandidateFault(const FaultInfo& info);
  const FaultInfo& info() const { return info_; }

 private:
  FaultInfo info_;
};

// The text of a fault: "Access violation at address ...", "Invalid floating point operation", ...
std::string FaultMessage(const FaultInfo& info);

// Installs the fault handlers (once per process), gives this thread an alternate signal stack and
// the candidate x87 control word. RunGuarded calls it; a thread may call it earlier.
void PrepareCandidateThread();

namespace detail {

struct GuardState {
  sigjmp_buf* current = nullptr;
  FaultInfo fault;
  bool prepared = false;
};

GuardState& ThreadGuardState();

// Unblocks the fault signals and restores the floating-point state after a siglongjmp.
void RecoverAfterFault();

class GuardLink {
 public:
  GuardLink(GuardState& state, sigjmp_buf* jump) : state_(state), previous_(state.current) {
    state_.current = jump;
  }
  ~GuardLink() { state_.current = previous_; }
  GuardLink(const GuardLink&) = delete;
  GuardLink& operator=(const GuardLink&) = delete;

 private:
  GuardState& state_;
  sigjmp_buf* const previous_;
};

}  // namespace detail

// True while the calling thread is inside RunGuarded.
inline bool GuardArmed() { return detail::ThreadGuardState().current != nullptr; }

template <class Body>
void RunGuarded(Body&& body) {
  detail::GuardState& state = detail::ThreadGuardState();
  if (!state.prepared) PrepareCandidateThread();
  sigjmp_buf jump;
  detail::GuardLink link(state, &jump);
  // The mask is not saved (saving costs a system call per arming); the fault path unblocks it.
  if (sigsetjmp(jump, 0) != 0) {
    detail::RecoverAfterFault();
    throw CandidateFault(state.fault);
  }
  body();
}

}  // namespace strlenbv
