// The candidate contract: one argument, the address of a zero-terminated 8-bit string of any
// alignment; the result, the number of bytes before its first zero byte.
//
// i386: the argument arrives in EAX and the result returns in EAX (regparm(1)); EBX, ESI, EDI, EBP
// and ESP are preserved. x86-64: the System V convention (argument in RDI, result in EAX; RBX, RBP,
// R12 to R15 and RSP preserved). The direction flag is clear on entry and stays clear.
#pragma once

#include <cstdint>

#include "platform/call_thunk.h"
#include "platform/candidate_stack.h"

#ifdef __i386__
#define STRLENBV_CANDIDATE_CC __attribute__((regparm(1)))
#else
#define STRLENBV_CANDIDATE_CC
#endif

namespace strlenbv {

using TStrLenFunction = uint32_t(STRLENBV_CANDIDATE_CC*)(const char*);

// Every call of a candidate by the harness goes through the thunk (platform/call_thunk_x86_64.S,
// call_thunk_i386.S).
// Each runs on the thread's candidate stack.
inline uint32_t CallCandidate(TStrLenFunction candidate, const char* s) {
  PrepareCandidateStack();
  return strlenbv_call_candidate(reinterpret_cast<const void*>(candidate), s);
}

// The repeat check: two calls in succession on one string, through the thunk's two-call variant.
// The results are a candidate's EAX, or a C function's whole size_t (candidates/candidate_caller.h).
struct RepeatedCall {
  uint64_t first;
  uint64_t second;
};

inline RepeatedCall CallCandidateTwice(TStrLenFunction candidate, const char* s) {
  PrepareCandidateStack();
  const uint64_t both = strlenbv_call_candidate_twice(reinterpret_cast<const void*>(candidate), s);
  return {static_cast<uint32_t>(both), static_cast<uint32_t>(both >> 32)};
}

// The alignment digit: the entry address modulo 16 as one upper-case hexadecimal digit.
inline char AlignmentDigit(TStrLenFunction candidate) {
  return "0123456789ABCDEF"[reinterpret_cast<uintptr_t>(candidate) & 0xF];
}

}  // namespace strlenbv
