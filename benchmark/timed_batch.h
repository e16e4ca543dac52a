// The timed batch (timed_batch.S): the only code between the two counter reads of a repetition.
#pragma once

#include <cstdint>

#include "candidates/strlen_function.h"

extern "C" {
// Thread-local record of the running batch; the slot layout is the one timed_batch.S writes.
#ifdef _WIN64
// RBX RBP RDI RSI R12-R15 and RSP: the Microsoft x64 convention preserves RDI and RSI as well.
#define STRLENBV_BATCH_SAVED_SLOTS 10
#else
#define STRLENBV_BATCH_SAVED_SLOTS 7
#endif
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
};
#ifdef _WIN32
// In the batch's own TLS section (Windows: timed_batch_win32.S), as the call thunk's area.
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
}
