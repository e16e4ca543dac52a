// An entry in the candidate contract for a routine in the platform's C convention.
#pragma once

#include "candidates/strlen_function.h"

namespace strlenbv {

// On i386 one of the adapters of user_candidate_adapters.S (argument from EAX to the stack), taken
// while this lives; on x86-64 the C convention is the candidate contract and the entry is the routine.
class CandidateAdapter {
 public:
  // Throws std::length_error when every adapter is taken.
  explicit CandidateAdapter(const void* routine);
  ~CandidateAdapter();
  CandidateAdapter(const CandidateAdapter&) = delete;
  CandidateAdapter& operator=(const CandidateAdapter&) = delete;

  TStrLenFunction Entry() const { return entry_; }

 private:
  int slot_ = -1;
  TStrLenFunction entry_ = nullptr;
};

}  // namespace strlenbv
