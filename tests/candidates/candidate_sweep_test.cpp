// Every registered candidate against exact lengths: every length up to 64 and some hundreds at every
// start offset, every byte value, and strings that touch an inaccessible page on either side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "tests/support/guarded_length.h"
#include "validation/guard_block.h"

namespace strlenbv {
namespace {

using testing_support::LengthOrFailure;

// The 64-byte alignment makes a start offset of 0 to 15 equal to the string's address modulo 16.
// The largest use is 15 + 777 + 1 = 793 bytes, so trailer bytes always remain after the
// terminator.
struct AlignedBuffer {
  static constexpr size_t kSize = 2048;
  alignas(64) char memory[kSize];
  char* data() { return memory; }
};

// Each TEST_P below runs once per registry row, with the row's entry point as the function under
// test.
class CandidateSweep : public testing::TestWithParam<CandidateRow> {
 protected:
  TStrLenFunction candidate() const { return GetParam().entry; }
};

constexpr int kLongLengths[] = {100, 127, 128, 129, 255, 256, 257, 300, 511, 777};
// Bytes placed right after the terminator, where mask-based members must not see a zero.
constexpr unsigned char kTrailers[] = {0x01, 0x80, 0xFF};

TEST_P(CandidateSweep, EveryLengthAtEveryStartOffset) {
  AlignedBuffer buffer;
  std::vector<int> lengths;
  for (int n = 0; n <= 64; ++n) lengths.push_back(n);
  lengths.insert(lengths.end(), std::begin(kLongLengths), std::end(kLongLengths));
  for (int offset = 0; offset < 16; ++offset) {
    for (int length : lengths) {
      for (unsigned char trailer : kTrailers) {
        // Refilling the whole buffer removes the terminator of the previous round, so the only
        // zero in it is the one written below.
        std::memset(buffer.data(), trailer, AlignedBuffer::kSize);
        char* s = buffer.data() + offset;
        // The modulo keeps every content byte in 1 to 255, so none can end the string early. At
        // offset 3, s[0] is 4, s[251] is 255 and s[252] wraps to 1.
        for (int i = 0; i < length; ++i) s[i] = static_cast<char>((i + offset) % 255 + 1);
        s[length] = 0;
        const auto result = LengthOrFailure(candidate(), s);
        ASSERT_TRUE(result.has_value()) << "offset " << offset << " length " << length;
        ASSERT_EQ(*result, static_cast<uint32_t>(length))
            << "offset " << offset << ", length " << length << ", trailer " << int(trailer);
        // The reference routine must agree as well. It is called without the guard, once the
        // candidate's count has already been found right.
        ASSERT_EQ(*result, StrLen_RTL(s));
      }
    }
  }
}

TEST_P(CandidateSweep, EveryByteValue) {
  AlignedBuffer buffer;
  for (int offset = 0; offset < 16; ++offset) {
    for (unsigned char trailer : kTrailers) {
      std::memset(buffer.data(), trailer, AlignedBuffer::kSize);
      char* s = buffer.data() + offset;
      // All 255 non-zero values in one string, then each value alone as a 17-byte run.
      for (int v = 1; v <= 255; ++v) s[v - 1] = static_cast<char>(v);
      s[255] = 0;
      auto result = LengthOrFailure(candidate(), s);
      ASSERT_TRUE(result.has_value());
      ASSERT_EQ(*result, 255u) << "offset " << offset;
      // A run of 17 bytes is longer than one 16-byte block, so no candidate can settle it within a
      // single block. Bytes past s[17] keep the ascending values from above, for example s[18] =
      // 19.
      for (int v = 1; v <= 255; ++v) {
        std::memset(s, v, 17);
        s[17] = 0;
        result = LengthOrFailure(candidate(), s);
        ASSERT_TRUE(result.has_value());
        ASSERT_EQ(*result, 17u) << "byte " << v << " offset " << offset << " trailer " << int(trailer);
      }
    }
  }
}

// The terminator stays at edge[-1] and the string grows downwards, so each round only prepends one
// byte. Length 0 starts at edge - 1, length 1 at edge - 2 with the byte 2 in front, and length
// 4095 at edge - 4096. A read that crosses the edge touches the inaccessible page.
TEST_P(CandidateSweep, TerminatorIsLastByteBeforeInaccessiblePage) {
  GuardBlock block;
  char* const edge = block.Edge();
  edge[-1] = 0;
  for (int length = 0; length < 4096; ++length) {
    if (length > 0) edge[-1 - length] = static_cast<char>(length % 255 + 1);
    const auto result = LengthOrFailure(candidate(), edge - 1 - length);
    ASSERT_TRUE(result.has_value()) << "length " << length;
    ASSERT_EQ(*result, static_cast<uint32_t>(length));
  }
}

// Here a read below the first byte faults, as when a member rounds its start down too far. The
// longest length, 4095, puts the terminator at index 4095.
TEST_P(CandidateSweep, StringStartsRightAfterInaccessiblePage) {
  GuardBlock block;
  char* const start = block.StringPage();
  for (int length : {0, 1, 2, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 300, 4094, 4095}) {
    std::memset(start, 'X', static_cast<size_t>(length));
    start[length] = 0;
    const auto result = LengthOrFailure(candidate(), start);
    ASSERT_TRUE(result.has_value()) << "length " << length;
    ASSERT_EQ(*result, static_cast<uint32_t>(length));
    // From the second round on, the bytes past the new terminator are zero, with no 'X' left over
    // from an earlier string.
    std::memset(start, 0, kPageSize);
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, CandidateSweep, testing::ValuesIn(Registry()),
                         [](const testing::TestParamInfo<CandidateRow>& info) {
                           // GoogleTest accepts only unique names of letters, digits and
                           // underscores here, so registry names must keep to that.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace strlenbv
