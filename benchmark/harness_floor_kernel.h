// The harness floor: a kernel that returns at once, with the length of the string the sweep placed
// (benchmark/placed_length.h). Swept beside the candidates, its time per call is what the timed loop
// and the call cost without any routine: the floor under every time a sweep shows.
#pragma once

#include "candidates/strlen_function.h"

namespace strlenbv {

// The display name of its sweep lines.
constexpr const char* kHarnessFloorName = "harness floor";

// The kernel, in the candidate convention.
TStrLenFunction HarnessFloorKernel();

}  // namespace strlenbv
