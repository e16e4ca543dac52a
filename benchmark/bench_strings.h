// The two workload buffers: "A" repeated, then one zero byte at the end.
//
// Both lie at fixed offsets of one page-aligned, read-only block of static storage, the same in
// every build (docs/bench-strings.md says why these offsets):
//
//   block + 0x008  BenchString1, 25 bytes: 8 past a 16-byte boundary, its terminator at offset 0
//                  of its 16-byte block, all of it within the block's first 64-byte line
//   block + 0x104  BenchString2, 250 bytes: 4 past a 16-byte boundary, its terminator at offset 13,
//                  all of it within the four 64-byte lines from block + 0x100
//
// The offset of a terminator within its 16-byte block decides how many blocks a block-reading
// candidate scans, and where a string lies in its lines and its page moves the C library's W2 time
// by up to a fifth; the linker no longer decides either. The block is a whole page, so the bytes behind
// each terminator are readable up to the page's end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strlenbv {

constexpr size_t BenchString1Size = 25;   // lengths 24 down to 1 from bytes 0 to 23
constexpr size_t BenchString2Size = 250;  // lengths 249 down to 26 from bytes 0 to 223

constexpr size_t kBenchStringsBlockSize = 4096;
constexpr size_t BenchString1Offset = 0x008;
constexpr size_t BenchString2Offset = 0x104;

extern const char* const BenchString1;
extern const char* const BenchString2;

// Where `s` lies within its 4096-byte page (the results documents record it for both strings).
inline size_t PageOffset(const char* s) {
  return reinterpret_cast<uintptr_t>(s) % kBenchStringsBlockSize;
}

}  // namespace strlenbv
