#include "benchmark/bench_strings.h"

namespace strlenbv {
namespace {

static_assert(BenchString1Offset + BenchString1Size <= BenchString2Offset);
static_assert(BenchString2Offset + BenchString2Size <= kBenchStringsBlockSize);

struct alignas(kBenchStringsBlockSize) BenchStringsBlock {
  char bytes[kBenchStringsBlockSize];
};

// Every byte of a string "A", then its last one overwritten with 0; the rest of the page is zero.
constexpr BenchStringsBlock Filled() {
  BenchStringsBlock block{};
  for (size_t i = 0; i < BenchString1Size; ++i) block.bytes[BenchString1Offset + i] = 'A';
  block.bytes[BenchString1Offset + BenchString1Size - 1] = 0;
  for (size_t i = 0; i < BenchString2Size; ++i) block.bytes[BenchString2Offset + i] = 'A';
  block.bytes[BenchString2Offset + BenchString2Size - 1] = 0;
  return block;
}

constinit const BenchStringsBlock kBlock = Filled();

}  // namespace

const char* const BenchString1 = kBlock.bytes + BenchString1Offset;
const char* const BenchString2 = kBlock.bytes + BenchString2Offset;

}  // namespace strlenbv
