// The thunk through which every candidate call passes (call_thunk_x86_64.S, call_thunk_i386.S), and what it
// saw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/call_thunk_layout.h"

extern "C" {
// Thread-local record of the calls, in the slot layout of call_thunk_layout.h.
struct StrLenBVThunkArea {
  uintptr_t
      saved[STRLENBV_THUNK_REGISTER_SLOTS];  // callee-saved registers and the stack pointer before the call
  uintptr_t function;                        // the candidate's entry point
  uintptr_t argument;                        // the string pointer of the last call
  uintptr_t after[STRLENBV_THUNK_REGISTER_SLOTS];  // the same registers as the candidate left them, when
                                                   // status is 1
  uintptr_t status;                                // 0 when the last call left them as it must, 1 otherwise
  uintptr_t firstResult;                           // scratch of the repeated call
  uintptr_t secondSentinel;
  uintptr_t flagsAfter;      // EFLAGS as the candidate left them, when status is 1
  uintptr_t expectedStack;   // the stack pointer a correct candidate returns with, when status is 1
  uintptr_t violations;      // 1 once any call broke the contract since the harness cleared it
  uintptr_t firstViolation;  // the argument of the first such call
  uintptr_t resume;          // scratch of the C-convention variants
  uintptr_t batchIndex;      // the batches' step being made
  uintptr_t batchCount;
  uintptr_t batchStride;
  uintptr_t batchWord;
  uintptr_t batchFlags;   // EFLAGS when the last batch found DF or AC set, STRLENBV_THUNK_BATCH_FRAME
                          // when it found the caller's frame changed, else 0
  uintptr_t stackTop;     // in: the top of this thread's candidate stack (platform/candidate_stack.h)
  uintptr_t sentinel;     // what the sentinel above the return address holds
  uintptr_t firstStatus;  // the status of the call firstViolation names
#ifdef _WIN64
  alignas(16) unsigned char savedXmm[10 * 16];  // the harness's XMM6 to XMM15 during a call
#endif
};
static_assert(sizeof(uintptr_t) == STRLENBV_THUNK_SLOT_BYTES);
static_assert(sizeof(StrLenBVThunkArea) == STRLENBV_THUNK_AREA_BYTES);
#ifdef _WIN64
static_assert(offsetof(StrLenBVThunkArea, savedXmm) == STRLENBV_THUNK_XMM_SAVED);
#endif
static_assert(offsetof(StrLenBVThunkArea, function) == STRLENBV_THUNK_FN * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, argument) == STRLENBV_THUNK_ARG * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, after) == STRLENBV_THUNK_AFTER * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, status) == STRLENBV_THUNK_STATUS * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, firstResult) == STRLENBV_THUNK_FIRST_RESULT * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, secondSentinel) ==
              STRLENBV_THUNK_SECOND_SENTINEL * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, flagsAfter) == STRLENBV_THUNK_FLAGS_AFTER * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, expectedStack) == STRLENBV_THUNK_EXPECTED_SP * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, violations) == STRLENBV_THUNK_VIOLATIONS * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, firstViolation) ==
              STRLENBV_THUNK_FIRST_VIOLATION * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, resume) == STRLENBV_THUNK_RESUME * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, batchIndex) == STRLENBV_THUNK_BATCH_INDEX * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, batchCount) == STRLENBV_THUNK_BATCH_COUNT * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, batchStride) == STRLENBV_THUNK_BATCH_STRIDE * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, batchWord) == STRLENBV_THUNK_BATCH_WORD * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, batchFlags) == STRLENBV_THUNK_BATCH_FLAGS * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, stackTop) == STRLENBV_THUNK_STACK_TOP * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, sentinel) == STRLENBV_THUNK_SENTINEL * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVThunkArea, firstStatus) == STRLENBV_THUNK_FIRST_STATUS * sizeof(uintptr_t));

#ifdef _WIN32
// The area lives in the thunk's own TLS section, which the compiler's emulated thread-local variables
// cannot name; the thunk hands out the calling thread's copy.
StrLenBVThunkArea* strlenbv_thunk_area_address();
#define strlenbv_thunk_area (*strlenbv_thunk_area_address())
#else
extern __thread StrLenBVThunkArea strlenbv_thunk_area;
#endif

// Each call runs on the calling thread's candidate stack (the area's stackTop, which must be set), in a
// frame at its top: above the return address the convention's area, a sentinel and a fence of known
// words, which the thunk compares after the call; a call that changed them broke the contract
// (STRLENBV_THUNK_FRAME_WRITTEN in its status).
//
// Calls fn(s) under the candidate contract of the target and restores everything the harness needs.
uint32_t strlenbv_call_candidate(const void* fn, const char* s);

// Two calls on one string, as the repeat check makes them, with one save and restore of the harness:
// the first result in the low half, the second in the high half.
uint64_t strlenbv_call_candidate_twice(const void* fn, const char* s);

// Batches of calls with one save and restore of the harness, for the long sweeps. The contract is
// checked after every call as strlenbv_call_candidate checks it, except DF and AC, which are looked
// at once when the batch ends (a flag left set cannot reach harness code before that), and in a
// repeat step the preserved registers, which are compared once after its two calls on one string. A
// batch stops at the first call (or repeat step) that breaks the contract (marked as
// strlenbv_call_candidate marks it) or fails its check, and returns the number of steps before it:
// `count` when all passed. After a fault `argument` is the string of the call that raised it. When DF
// or AC was found set, `batchFlags` holds EFLAGS and no call of the batch is marked for them: the
// harness makes the calls again one by one to find it.
//
// Sweep: step i calls fn(s + i) and expects count - 1 - i (the suffixes of a string of count - 1).
uint32_t strlenbv_sweep_candidate(const void* fn, const char* s, uint32_t count);
// Repeat: step i stores i into *word, then calls fn(s + i * stride) twice; the results must agree.
uint32_t strlenbv_repeat_candidate(const void* fn, const char* s, uintptr_t stride, uint32_t* word,
                                   uint32_t count);

// The same for a C function size_t f(const char*), a loaded routine. i386: in the C convention (its
// argument on the stack, EAX, ECX and EDX junk at the call); the twice variant returns the two results
// as strlenbv_call_candidate_twice does. x86-64: the whole of RAX is the result, where a candidate's is
// EAX; the twice variant returns the second result and leaves the first in the area's firstResult.
#ifdef __i386__
uint32_t strlenbv_call_candidate_c(const void* fn, const char* s);
#else
uint64_t strlenbv_call_candidate_c(const void* fn, const char* s);
#endif
uint64_t strlenbv_call_candidate_twice_c(const void* fn, const char* s);
uint32_t strlenbv_sweep_candidate_c(const void* fn, const char* s, uint32_t count);
uint32_t strlenbv_repeat_candidate_c(const void* fn, const char* s, uintptr_t stride, uint32_t* word,
                                     uint32_t count);
}

namespace strlenbv {

// What a candidate did to the registers it must preserve in its last call on this thread.
struct PreservedRegisterCheck {
  bool preserved = true;
  // The names of the registers that changed, "ESP" or "RSP" for an unbalanced stack, "frame" for a
  // write into the caller's frame, "DF" or "AC" for a flag left set.
  const char* firstChanged = nullptr;
};

// Compares the registers the last call left with the values the thunk loaded into them.
PreservedRegisterCheck CheckLastCallPreservedRegisters();

// The argument of the last candidate call on this thread (for reports after a fault).
inline const char* LastCandidateArgument() {
  return reinterpret_cast<const char*>(strlenbv_thunk_area.argument);
}

// What the first call since ClearContractViolations that broke the contract did, as a reason's text,
// where the thunk can tell more than that a register, the stack pointer or a flag was wrong: empty
// otherwise, or when the harness marked the call itself.
const char* FirstContractViolationReason();

// The mark the thunk sets on this thread at the first call that breaks the contract: cleared before
// a loop of calls and read once after it.
inline void ClearContractViolations() {
  strlenbv_thunk_area.violations = 0;
  strlenbv_thunk_area.firstStatus = 0;
}

// Marks `s` as the string of a call that broke the contract, unless a call is marked already.
inline void MarkContractViolation(const char* s) {
  if (strlenbv_thunk_area.violations != 0) return;
  strlenbv_thunk_area.firstViolation = reinterpret_cast<uintptr_t>(s);
  strlenbv_thunk_area.firstStatus = 0;
  strlenbv_thunk_area.violations = 1;
}

// Whether the last batch on this thread found DF or AC set or the caller's frame changed (and left the
// calls unmarked for them).
inline bool LastBatchLeftFlags() {
  return strlenbv_thunk_area.batchFlags != 0;
}

// The argument of the first call since ClearContractViolations that broke the contract, or null.
inline const char* FirstContractViolation() {
  return strlenbv_thunk_area.violations != 0
             ? reinterpret_cast<const char*>(strlenbv_thunk_area.firstViolation)
             : nullptr;
}

}  // namespace strlenbv
