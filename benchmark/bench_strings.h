// The two workload buffers: "A" repeated, then one zero byte at the end.
//
// Static read-only storage for the life of the process. BenchString1 begins 8 bytes and BenchString2
// 4 bytes past a 16-byte boundary, so that their terminators sit at offsets 0 and 13 of their 16-byte
// blocks in every build: the offset of the terminator decides how many blocks a block-reading
// candidate scans, and a shift of a few bytes moves such a candidate's score by a fifth. The page
// that holds a terminator is mapped whole, so it is readable up to its end.
#pragma once

#include <cstddef>

namespace strlenbv {

constexpr size_t BenchString1Size = 25;   // lengths 24 down to 1 from bytes 0 to 23
constexpr size_t BenchString2Size = 250;  // lengths 249 down to 26 from bytes 0 to 223

extern const char* const BenchString1;
extern const char* const BenchString2;

}  // namespace strlenbv
