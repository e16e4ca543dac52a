// The floating-point state candidates run under, and its restoration.
#pragma once

#include <cstdint>

namespace strlenbv {

// Invalid operation, division by zero and overflow unmasked; 64-bit precision; round to nearest.
constexpr uint16_t kCandidateControlWord = 0x1332;
constexpr uint32_t kDefaultMxcsr = 0x1F80;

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
  asm volatile(
      "cld\n\tlea -128(%%rsp), %%rsp\n\tpushfq\n\tandq $~0x40000, (%%rsp)\n\tpopfq\n\tlea 128(%%rsp), %%rsp"
      :
      :
      : "memory", "cc");
#else
  asm volatile("cld\n\tpushfl\n\tandl $~0x40000, (%%esp)\n\tpopfl" : : : "memory", "cc");
#endif
}

// Inside a batch of candidate calls, between two calls, the harness's own code (a progress report) runs
// under the harness's floating-point state: the whole x87, MMX and SSE state the candidate left is kept
// aside and put back afterwards, so that the check after the batch still sees it, and an x87 stack a
// routine left full (MMX without EMMS) cannot raise an exception in the harness's arithmetic.
class CandidateFloatingPointAside {
 public:
  CandidateFloatingPointAside() {
    asm volatile("fxsave %0" : "=m"(state_));
    ResetFloatingPointState();
  }
  ~CandidateFloatingPointAside() {
    asm volatile("fxrstor %0"
                 :
                 : "m"(state_)
                 : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "xmm0", "xmm1",
                   "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7"
#ifdef __x86_64__
                   ,
                   "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15"
#endif
    );
  }
  CandidateFloatingPointAside(const CandidateFloatingPointAside&) = delete;
  CandidateFloatingPointAside& operator=(const CandidateFloatingPointAside&) = delete;

 private:
  alignas(16) unsigned char state_[512];
};

}  // namespace strlenbv
