#include "platform/candidate_stack.h"

#include "platform/guarded_stack.h"
#include "platform/thread_owned.h"

namespace strlenbv {
namespace {

// Above the top: a routine that returns with the stack pointer moved up walks into the guard page
// after a few thousand calls of a batch, not at once.
constexpr size_t kCandidateStackAbove = 16 * 1024;

}  // namespace

char* CandidateStackTop() {
  static ThreadOwned<GuardedStack> stacks;
  char* const top = stacks.Get(kCandidateStackBytes, kCandidateStackAbove).Top();
  strlenbv_thunk_area.stackTop = reinterpret_cast<uintptr_t>(top);
  return top;
}

}  // namespace strlenbv
