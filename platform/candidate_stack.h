// The stack every candidate call runs on: one per thread, kCandidateStackBytes deep, with an
// inaccessible page below it and a little room and another inaccessible page above its top. The call
// thunks, the audit thunk and the timed batch move to it for the candidate's call and build their
// frame at its top, so that a routine that writes above its return address reaches only the words the
// harness put there to check, never the harness's own frames, and a routine that uses the stack deeply
// has the same room under every command.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/call_thunk.h"

namespace strlenbv {

inline constexpr size_t kCandidateStackBytes = 1024 * 1024;

// The top of the calling thread's candidate stack (page-aligned), made at the thread's first use; the
// call thunk's area holds it from then on. Throws OsError when the system refuses the memory.
char* CandidateStackTop();

// Makes sure the call thunk's area knows the calling thread's candidate stack.
inline void PrepareCandidateStack() {
  if (strlenbv_thunk_area.stackTop == 0) [[unlikely]]
    CandidateStackTop();
}

}  // namespace strlenbv
