// The floating-point state candidates run under, and its restoration.
#pragma once

#include <cstdint>

#include "platform/processor_state.h"

namespace strlenbv {

constexpr uint16_t kCandidateControlWord = STRLENBV_CANDIDATE_CONTROL_WORD;
constexpr uint32_t kDefaultMxcsr = STRLENBV_DEFAULT_MXCSR;
// The tag word of an empty x87 stack: every register tagged empty.
constexpr uint16_t kEmptyTagWord = 0xFFFF;

inline void LoadX87ControlWord(uint16_t cw) {
  asm volatile("fldcw %0" : : "m"(cw));
}

inline uint16_t ReadX87ControlWord() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

inline uint16_t ReadX87StatusWord() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

// Empties the x87 stack, drops pending exceptions, and puts the candidate control word and the
// default MXCSR back. Used after a fault (the kernel hands the signal handler a fresh state that
// siglongjmp does not undo) and after each candidate's tests.
inline void ResetFloatingPointState() {
  const uint16_t cw = kCandidateControlWord;
  const uint32_t mxcsr = kDefaultMxcsr;
  asm volatile("fninit\n\tfnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(cw), "m"(mxcsr));
}

// The floating-point state as above, and the direction and alignment-check flags clear: what the harness
// puts back after each candidate's sequence of calls, so that nothing a candidate left reaches the
// harness's own arithmetic or the next candidate.
inline void ResetFloatingPointAndFlags() {
  ResetFloatingPointState();
#ifdef __x86_64__
  // Past the red zone, where the compiler may keep values below the stack pointer.
  asm volatile("cld\n\tlea -128(%%rsp), %%rsp\n\tpushfq\n\tandq %0, (%%rsp)\n\tpopfq\n\tlea 128(%%rsp), %%rsp"
               :
               : "i"(~STRLENBV_EFLAGS_AC)
               : "memory", "cc");
#else
  asm volatile("cld\n\tpushfl\n\tandl %0, (%%esp)\n\tpopfl" : : "i"(~STRLENBV_EFLAGS_AC) : "memory", "cc");
#endif
}

// For the life of the scope, the floating-point state a candidate left (the x87 registers, their
// tags, control and status words, and MXCSR) is put aside and the scope runs under the reset state;
// on leaving, the candidate's state is back bit for bit. Harness code that runs between two calls of
// a test, such as a progress report, may then compute in floating point: a full x87 stack that a
// routine left without EMMS neither faults it, nor does the check after the calls see anything but
// what the candidate did.
class CandidateFloatingPointAside {
 public:
  CandidateFloatingPointAside() {
    // FNSAVE initialises the x87 unit once it has stored it.
    asm volatile("fnsave %0\n\tstmxcsr %1" : "=m"(x87_), "=m"(mxcsr_));
    ResetFloatingPointState();
  }
  ~CandidateFloatingPointAside() { asm volatile("ldmxcsr %1\n\tfrstor %0" : : "m"(x87_), "m"(mxcsr_)); }
  CandidateFloatingPointAside(const CandidateFloatingPointAside&) = delete;
  CandidateFloatingPointAside& operator=(const CandidateFloatingPointAside&) = delete;

 private:
  struct {
    uint8_t bytes[108];  // the 32-bit protected-mode image FNSAVE stores, in either mode
  } x87_;
  uint32_t mxcsr_ = 0;
};

}  // namespace strlenbv
