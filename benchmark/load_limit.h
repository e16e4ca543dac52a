// The load limit: a kernel that reads the bytes of a string up to its terminator at the widest width
// the processor has, and compares nothing. No scan for a zero byte can read less, so its time per call
// is the floor under every routine's at that length.
#pragma once

#include <cstdint>

#include "candidates/strlen_function.h"

namespace strlenbv {

// The display name of its sweep line and chart line.
constexpr const char* kLoadLimitName = "load limit";

// The kernel for this processor, in the candidate convention: it reads every aligned block of its
// width from the one that holds the string's first byte to the one that holds byte number
// PlacedLength() (the terminator's place, benchmark/placed_length.h), and returns that length. No read
// crosses into a page beyond the terminator's.
TStrLenFunction LoadLimitKernel();

// The width of its loads: "AVX-512 (64 bytes)", "AVX (32 bytes)" or "SSE2 (16 bytes)".
const char* LoadLimitWidth();

}  // namespace strlenbv
