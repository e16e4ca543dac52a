// The QVR unit's MMX and SSE2 members: pair-flag decoding, the block loops, and the MMX state they
// leave. Every string is placed so that the aligned block holding its terminator (8 bytes for MMX,
// 16 for SSE2) ends at an inaccessible page: any read past that block faults.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "tests/support/guarded_length.h"
#include "validation/guard_block.h"

namespace strlenbv {
namespace {

using testing_support::LengthOrFailure;

// The QVR unit's MMX rows, or its SSE2 rows.
std::vector<CandidateRow> SimdRows(bool mmx) {
  const std::string_view prefix = mmx ? "StrLen_QVR_MMX_" : "StrLen_QVR_SSE2_";
  std::vector<CandidateRow> rows;
  for (const CandidateRow& row : Registry()) {
    if (std::string_view(row.name).starts_with(prefix)) rows.push_back(row);
  }
  return rows;
}

// The bytes after the terminator up to the end of its block, a short pattern repeated.
struct Tail {
  const char* name;
  std::vector<unsigned char> pattern;
};

const Tail kTails[] = {
    {"zeros", {0x00}},                // MMX: pair flag 0xFF when the terminator is the even byte
    {"0xFF and zero", {0xFF, 0x00}},  // a later zero in the same block, not next to the terminator
    {"0x01", {0x01}},
    {"0x80", {0x80}},
    {"0xFF", {0xFF}},
};

// String bytes: the values a signed or saturating decode could mistake for a zero flag.
constexpr unsigned char kBody[] = {0x80, 0xFF, 0x01, 0x7F, 0x81, 'a'};

// Writes a string of `length` bytes whose start lies `offset` bytes past a `block`-aligned address
// and whose terminator's aligned block ends at the guard block's inaccessible edge. The bytes of the
// start's block before the string are zero, so a read before the first byte taken for the
// terminator shows as a wrong length.
const char* PlaceString(const GuardBlock& guard, size_t block, size_t offset, size_t length,
                        const Tail& tail) {
  char* const edge = guard.Edge();
  char* const terminator = edge - block + (offset + length) % block;
  char* const start = terminator - length;
  std::memset(start - offset, 0, offset);
  for (size_t i = 0; i < length; ++i) start[i] = static_cast<char>(kBody[i % std::size(kBody)]);
  *terminator = 0;
  for (char* p = terminator + 1; p < edge; ++p) {
    p[0] = static_cast<char>(tail.pattern[static_cast<size_t>(p - terminator - 1) % tail.pattern.size()]);
  }
  return start;
}

// The abridged x87 tag byte of FXSAVE: bit i is set while register i is in use. Any MMX instruction
// marks all eight in use; EMMS empties them again.
uint8_t X87TagsInUse() {
  alignas(16) std::array<unsigned char, 512> area;
  asm volatile("fxsave %0" : "=m"(area));
  return area[4];
}

std::string RowName(const testing::TestParamInfo<CandidateRow>& info) {
  return info.param.name;
}

class QvrMmx : public testing::TestWithParam<CandidateRow> {};
class QvrSse2 : public testing::TestWithParam<CandidateRow> {};

// Lengths 0 to 24 at the eight start offsets of an 8-byte block: the terminator found by the leading
// test(s), by the byte loop after 0 to 7 bytes, and at each position of the first and second aligned
// block. Start offset 7 (MMX_8) and 4 (MMX_9) go from the leading tests straight to the block loop.
TEST_P(QvrMmx, PairFlagsDecodeToTheFirstZero) {
  GuardBlock guard;
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t length = 0; length <= 24; ++length) {
      for (const Tail& tail : kTails) {
        const auto result = LengthOrFailure(GetParam().entry, PlaceString(guard, 8, offset, length, tail));
        ASSERT_TRUE(result.has_value()) << "start offset " << offset << ", length " << length;
        ASSERT_EQ(*result, length) << "start offset " << offset << ", after the terminator " << tail.name;
      }
    }
  }
}

TEST_P(QvrMmx, EmmsRanOnEveryPathThatUsedMmx) {
  GuardBlock guard;
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t length = 0; length <= 24; ++length) {
      const char* s = PlaceString(guard, 8, offset, length, kTails[0]);
      uint8_t tags = 0;
      RunGuarded([&] {
        CallCandidate(GetParam().entry, s);
        tags = X87TagsInUse();
      });
      ASSERT_EQ(tags, 0) << "x87 registers left in use, start offset " << offset << ", length " << length;
    }
  }
}

// The probe of the test above sees MMX state that no EMMS has cleared.
TEST(QvrMmxProbe, SeesMmxStateLeftWithoutEmms) {
  asm volatile("pxor %%mm0, %%mm0" : : : "mm0");
  const uint8_t tags = X87TagsInUse();
  asm volatile("emms");
  EXPECT_EQ(tags, 0xFF);
  EXPECT_EQ(X87TagsInUse(), 0);
}

// Every start offset of a 16-byte block and every length up to 96 bytes past the first boundary:
// the leading test, the byte loop, and the terminator in the first and in the second block of a pass
// of SSE2_4's two-block loop (passes one to three).
TEST_P(QvrSse2, TerminatorInEitherBlockOfAPass) {
  GuardBlock guard;
  for (size_t offset = 0; offset < 16; ++offset) {
    const size_t toBoundary = (16 - offset) % 16;
    for (size_t length = 0; length < toBoundary + 96; ++length) {
      for (const Tail& tail : kTails) {
        const auto result = LengthOrFailure(GetParam().entry, PlaceString(guard, 16, offset, length, tail));
        ASSERT_TRUE(result.has_value()) << "start offset " << offset << ", length " << length;
        ASSERT_EQ(*result, length) << "start offset " << offset << ", after the terminator " << tail.name
                                   << (length < toBoundary                ? ", byte loop"
                                       : ((length - toBoundary) / 16) % 2 ? ", second block of a pass"
                                                                          : ", first block of a pass");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Qvr, QvrMmx, testing::ValuesIn(SimdRows(true)), RowName);
INSTANTIATE_TEST_SUITE_P(Qvr, QvrSse2, testing::ValuesIn(SimdRows(false)), RowName);

}  // namespace
}  // namespace strlenbv
