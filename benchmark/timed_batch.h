// The timed batch (timed_batch.S): the only code between the two counter reads of a repetition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "benchmark/timed_batch_layout.h"
#include "candidates/strlen_function.h"

extern "C" {
// Thread-local record of the running batch, in the slot layout of timed_batch_layout.h.
struct StrLenBVBatchArea {
  uintptr_t saved[STRLENBV_BATCH_SAVED_SLOTS];  // the harness's callee-saved registers and stack pointer
  uintptr_t function, base, bound;
  uintptr_t unbalanced;  // 1 when the candidate returned into a sentinel
  uintptr_t loopStack;   // the loop's stack pointer at each call
  // The loop's registers as the exit path found them.
  uintptr_t endState, endCount, endFunction, endBase, endBound, endStack;
  uintptr_t sentinelsIntact;  // 1 when the sentinels above the loop's stack pointer were intact
  uintptr_t endFlags;         // EFLAGS at the end, before the exit path cleared DF and AC
  uintptr_t active;           // 1 from the batch's start until its exit path; left at 1 by a fault
  // A fault inside the batch: the state and count registers of the faulting thread, copied by the
  // fault handler's observer (benchmark/sub_benchmark.cpp).
  uintptr_t faultState, faultCount, faulted;
  uintptr_t stackTop;  // in: where the loop's stack starts (a GuardedStack's top)
  // The x87 control word and MXCSR at the end, before the exit path put the harness's back.
  uintptr_t endControlWord, endMxcsr;
  // 0 when the candidate left ST(0) empty and no x87 exception pending, else not 0.
  uintptr_t endX87Stack;
  uintptr_t endRbp;  // x86-64: RBP at the end, which the loop sets to the base and never uses
#ifdef _WIN64
  alignas(16) unsigned char savedXmm[10 * 16];  // the harness's XMM6 to XMM15 during a batch
#endif
};
static_assert(sizeof(uintptr_t) == STRLENBV_BATCH_SLOT_BYTES);
static_assert(sizeof(StrLenBVBatchArea) == STRLENBV_BATCH_AREA_BYTES);
static_assert(offsetof(StrLenBVBatchArea, function) == STRLENBV_BATCH_FN * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, unbalanced) == STRLENBV_BATCH_UNBALANCED * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, endState) == STRLENBV_BATCH_END_STATE * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, active) == STRLENBV_BATCH_ACTIVE * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, faultState) == STRLENBV_BATCH_FAULT_STATE * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, stackTop) == STRLENBV_BATCH_STACK_TOP * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, endControlWord) ==
              STRLENBV_BATCH_END_X87_CONTROL * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, endMxcsr) == STRLENBV_BATCH_END_MXCSR * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, endX87Stack) == STRLENBV_BATCH_END_X87_STACK * sizeof(uintptr_t));
static_assert(offsetof(StrLenBVBatchArea, endRbp) == STRLENBV_BATCH_END_RBP * sizeof(uintptr_t));
#ifdef _WIN64
static_assert(offsetof(StrLenBVBatchArea, savedXmm) == STRLENBV_BATCH_XMM_SAVED);
#endif
#ifdef _WIN32
// In the batch's own TLS section, as the call thunk's area.
StrLenBVBatchArea* strlenbv_batch_area_address();
#define strlenbv_batch_area (*strlenbv_batch_area_address())
#else
extern __thread StrLenBVBatchArea strlenbv_batch_area;
#endif

// `calls` times: fn(base + RandomBelow(bound)) drawing from a generator that starts at `state`;
// returns the last result. The state after the batch is AdvanceRandomState(state, calls).
uint32_t strlenbv_timed_batch(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                              uint32_t state);
#ifdef __i386__
// The same for a routine in the C convention (its argument on the stack).
uint32_t strlenbv_timed_batch_c(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                                uint32_t state);
#endif

// `calls` times fn(base), no draws; the state register counts the calls (state + calls at the end)
// and the bound is only held, for the exit checks. Returns the last result.
uint32_t strlenbv_fixed_batch(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                              uint32_t state);
#ifdef __i386__
uint32_t strlenbv_fixed_batch_c(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                                uint32_t state);
#endif
}
