#include "benchmark/harness_floor_kernel.h"

#include "benchmark/placed_length.h"

namespace strlenbv {
namespace {

// One load and the return: no loop, no call.
__attribute__((noinline, aligned(16))) uint32_t STRLENBV_CANDIDATE_CC ReturnPlacedLength(const char*) {
  return PlacedLength();
}

}  // namespace

TStrLenFunction HarnessFloorKernel() {
  return ReturnPlacedLength;
}

}  // namespace strlenbv
