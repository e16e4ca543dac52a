// The timed batch (timed_batch.S): the only code between the two counter reads of a repetition.
#pragma once

#include <cstdint>

#include "candidates/strlen_function.h"

extern "C" {
// Thread-local record of the running batch; the slot layout is the one timed_batch.S writes.
struct StrLenBVBatchArea {
  uintptr_t saved[7];  // the harness's callee-saved registers and stack pointer
  uintptr_t statePointer;
  uintptr_t function;
  uintptr_t unbalanced;  // 1 when the candidate returned into a sentinel
  uintptr_t bound;       // i386 only: the draw's bound
};
extern __thread StrLenBVBatchArea strlenbv_batch_area;

// `calls` times: fn(base + RandomBelow(bound)) drawing from *state; returns the last result.
uint32_t strlenbv_timed_batch(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                              uint32_t* state);
}

namespace strlenbv {

inline uint32_t RunTimedBatch(TStrLenFunction candidate, const char* base, uint32_t bound, uint32_t calls,
                              uint32_t& state) {
  return strlenbv_timed_batch(reinterpret_cast<const void*>(candidate), base, bound, calls, &state);
}

// True when the last batch on this thread ended because the candidate unbalanced its stack.
inline bool LastBatchUnbalanced() {
  return strlenbv_batch_area.unbalanced != 0;
}

}  // namespace strlenbv
