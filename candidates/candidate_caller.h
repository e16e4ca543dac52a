// The call thunks for one candidate, chosen once by its convention (candidates/call_convention.h).
#pragma once

#include "candidates/call_convention.h"
#include "candidates/strlen_function.h"

namespace strlenbv {

class CandidateCaller {
 public:
  explicit CandidateCaller(TStrLenFunction candidate)
      : candidate_(candidate), cConvention_(ConventionOf(candidate) == CallConvention::kC) {}

  TStrLenFunction Candidate() const { return candidate_; }
  bool CConvention() const { return cConvention_; }

  // The result: a candidate's EAX (its contract is 32-bit), a C function's whole size_t.
  uint64_t Call(const char* s) const {
    PrepareCandidateStack();
    if (cConvention_) return strlenbv_call_candidate_c(reinterpret_cast<const void*>(candidate_), s);
    return CallCandidate(candidate_, s);
  }

  // The batches of platform/call_thunk.h: the number of steps that passed, `count` when all did.
  uint32_t Sweep(const char* s, uint32_t count) const {
    PrepareCandidateStack();
    const void* const fn = reinterpret_cast<const void*>(candidate_);
    if (cConvention_) return strlenbv_sweep_candidate_c(fn, s, count);
    return strlenbv_sweep_candidate(fn, s, count);
  }

  uint32_t Repeat(const char* s, uintptr_t stride, uint32_t* word, uint32_t count) const {
    PrepareCandidateStack();
    const void* const fn = reinterpret_cast<const void*>(candidate_);
    if (cConvention_) return strlenbv_repeat_candidate_c(fn, s, stride, word, count);
    return strlenbv_repeat_candidate(fn, s, stride, word, count);
  }

  RepeatedCall CallTwice(const char* s) const {
    PrepareCandidateStack();
    if (cConvention_) {
      const uint64_t both = strlenbv_call_candidate_twice_c(reinterpret_cast<const void*>(candidate_), s);
#ifdef __i386__
      return {static_cast<uint32_t>(both), static_cast<uint32_t>(both >> 32)};
#else
      return {strlenbv_thunk_area.firstResult, both};
#endif
    }
    return CallCandidateTwice(candidate_, s);
  }

 private:
  TStrLenFunction candidate_;
  bool cConvention_;
};

}  // namespace strlenbv
