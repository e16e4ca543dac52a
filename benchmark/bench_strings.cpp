#include "benchmark/bench_strings.h"

namespace strlenbv {
namespace {

template <size_t Lead, size_t Size>
struct alignas(16) PlacedString {
  char lead[Lead];
  char bytes[Size];
};

// Every byte "A", then the last one overwritten with 0.
template <size_t Lead, size_t Size>
constexpr PlacedString<Lead, Size> Filled() {
  PlacedString<Lead, Size> placed{};
  for (char& c : placed.bytes) c = 'A';
  placed.bytes[Size - 1] = 0;
  return placed;
}

constinit const PlacedString<8, BenchString1Size> kPlaced1 = Filled<8, BenchString1Size>();
constinit const PlacedString<4, BenchString2Size> kPlaced2 = Filled<4, BenchString2Size>();

}  // namespace

const char* const BenchString1 = kPlaced1.bytes;
const char* const BenchString2 = kPlaced2.bytes;

}  // namespace strlenbv
