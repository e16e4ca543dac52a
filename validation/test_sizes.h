// The sizes, bounds, steps and trial counts of the seventeen tests, shared by the tests and by the
// replay of their draws (draw_replay.cpp), which must make the same draws the tests make.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strlenbv::test_sizes {

constexpr uint32_t kByteValues = 255;  // fills draw 0 to 254, or 1 to 255 with the +1
constexpr size_t kTest3Size = 12345;
constexpr size_t kTest4Size = 10000;
constexpr size_t kTest5MaxLength = 3000;
constexpr size_t kTest6FirstLength = 5000;
constexpr size_t kTest6Step = 12345;
constexpr size_t kTest6Bound = 50000;
constexpr size_t kTest7Size = 1000;
constexpr int kTest9Trials = 100;
constexpr uint32_t kTest9MinLength = 1;
constexpr uint32_t kTest9Bound = 1000;
constexpr int kTest10Trials = 1000;
constexpr uint32_t kTest10MinLength = 17;
constexpr uint32_t kTest10Bound = 323;
constexpr size_t kTest10InnerZero = 17;  // byte L - 17 is 0 as well
constexpr uint32_t kTest11Max = 200;
constexpr size_t kTest11Words = 5;
constexpr uint32_t kTest12Max = 200000;
constexpr size_t kTest12Size = 33;
constexpr int kTest12Bits = 32;
constexpr int kTest14Max = 4095;
constexpr int kTest15Max = 4094;
constexpr int kTest16Max = 4093;
constexpr int kTest17Max = 4095;

}  // namespace strlenbv::test_sizes
