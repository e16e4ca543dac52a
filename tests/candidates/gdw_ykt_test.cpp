// Cases aimed at the YKT members' own shortcuts: the AND pre-test of the 16-bit word loop, the
// flags that the eight-byte block loop carries across its advance, and the bytes that share a word
// with the terminator. Each check runs on every copy and on a deliberately broken model of the
// fault it is there to catch, so a check that cannot fail shows up as a failing fixture test.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "tests/support/guarded_length.h"
#include "validation/guard_block.h"

namespace strlenbv {
namespace {

using testing_support::GuardedLength;

// "" when the candidate returns `expected` for s, else what went wrong.
std::string Mismatch(TStrLenFunction candidate, const char* s, uint32_t expected, const std::string& what) {
  const auto result = GuardedLength(candidate, s);
  if (!result) return what + ": fault";
  if (*result != expected) return what + ": returned " + std::to_string(*result);
  return "";
}

struct Buffer {
  static constexpr size_t kSize = 256;
  alignas(16) char bytes[kSize];
};

// Strings of repeated byte pairs that share no set bit: TEST CL,CH is zero for every word of them,
// so only the second look at the bytes tells them from a word that holds the terminator.
std::string CheckPairsWithoutCommonBits(TStrLenFunction candidate) {
  constexpr unsigned char kPairs[][2] = {{0x01, 0x02}, {0x55, 0xAA}, {0x0F, 0xF0}};
  Buffer buffer;
  for (const auto& pair : kPairs) {
    for (int offset = 0; offset < 4; ++offset) {
      for (int length = 0; length <= 40; ++length) {
        std::memset(buffer.bytes, 0x7F, Buffer::kSize);
        char* s = buffer.bytes + offset;
        for (int i = 0; i < length; ++i) s[i] = static_cast<char>(pair[i % 2]);
        s[length] = 0;
        const std::string found =
            Mismatch(candidate, s, length,
                     "pair " + std::to_string(pair[0]) + "/" + std::to_string(pair[1]) + " offset " +
                         std::to_string(offset) + " length " + std::to_string(length));
        if (!found.empty()) return found;
      }
    }
  }
  return "";
}

// The terminator at displacement 7 of a block (lengths 7, 15, 23, ...): it is found only if the
// flags of the eighth compare survive the advance of the base. Once right before an inaccessible
// page, once with non-zero bytes after it at every start offset.
std::string CheckTerminatorAtDisplacementSeven(TStrLenFunction candidate) {
  GuardBlock block;
  for (int length = 7; length <= 63; length += 8) {
    char* s = block.Edge() - 1 - length;
    std::memset(s, 'y', static_cast<size_t>(length));
    s[length] = 0;
    const std::string found =
        Mismatch(candidate, s, length, "at the page edge, length " + std::to_string(length));
    if (!found.empty()) return found;
  }
  Buffer buffer;
  for (int offset = 0; offset < 16; ++offset) {
    for (int length = 7; length <= 63; length += 8) {
      std::memset(buffer.bytes, 0xFF, Buffer::kSize);
      char* s = buffer.bytes + offset;
      s[length] = 0;
      const std::string found = Mismatch(
          candidate, s, length, "offset " + std::to_string(offset) + " length " + std::to_string(length));
      if (!found.empty()) return found;
    }
  }
  return "";
}

// 0x01, 0x80 and 0xFF around the terminator, the string itself made of the same byte: the rest of
// the terminator's word must not count, whatever its position in the word (start offsets 0 to 7).
std::string CheckBytesSharingTheTerminatorsWord(TStrLenFunction candidate) {
  constexpr unsigned char kValues[] = {0x01, 0x80, 0xFF};
  Buffer buffer;
  for (unsigned char value : kValues) {
    for (int offset = 0; offset < 8; ++offset) {
      for (int length = 0; length <= 16; ++length) {
        std::memset(buffer.bytes, value, Buffer::kSize);
        char* s = buffer.bytes + offset;
        s[length] = 0;
        const std::string found = Mismatch(candidate, s, length,
                                           "byte " + std::to_string(value) + " offset " +
                                               std::to_string(offset) + " length " + std::to_string(length));
        if (!found.empty()) return found;
      }
    }
  }
  return "";
}

// The copies a to d of a family, from the registry.
std::vector<CandidateRow> Copies(const std::string& family) {
  std::vector<CandidateRow> copies;
  for (const CandidateRow& row : Registry()) {
    const std::string name = row.name;
    if (name.size() == family.size() + 2 && name.compare(0, family.size(), family) == 0)
      copies.push_back(row);
  }
  return copies;
}

struct FamilyCheck {
  const char* family;
  const char* label;
  std::string (*check)(TStrLenFunction);
};

constexpr FamilyCheck kFamilyChecks[] = {
    {"StrLen_YKT_IA32_1", "PairsWithoutCommonBits", CheckPairsWithoutCommonBits},
    {"StrLen_YKT_IA32_1", "BytesSharingTheTerminatorsWord", CheckBytesSharingTheTerminatorsWord},
    {"StrLen_YKT_IA32_2", "BytesSharingTheTerminatorsWord", CheckBytesSharingTheTerminatorsWord},
    {"StrLen_YKT_IA32_3", "TerminatorAtDisplacementSeven", CheckTerminatorAtDisplacementSeven},
};

class YktFamilyCase : public testing::TestWithParam<FamilyCheck> {};

TEST_P(YktFamilyCase, EveryCopy) {
  const FamilyCheck& param = GetParam();
  const std::vector<CandidateRow> copies = Copies(param.family);
  ASSERT_EQ(copies.size(), 4u) << param.family << " is not registered as four copies";
  for (const CandidateRow& row : copies) EXPECT_EQ(param.check(row.entry), "") << row.name;
}

INSTANTIATE_TEST_SUITE_P(Ykt, YktFamilyCase, testing::ValuesIn(kFamilyChecks),
                         [](const testing::TestParamInfo<FamilyCheck>& info) {
                           return std::string(info.param.family + 7) + "_" + info.param.label;
                         });

// Broken models, one per fault the checks above are meant to catch.

// The 16-bit word loop without its second look: a zero TEST CL,CH is taken for a terminator.
uint32_t STRLENBV_CANDIDATE_CC WordLoopWithoutSecondLook(const char* s) {
  if (s[0] == 0) return 0;
  const auto start = reinterpret_cast<uintptr_t>(s);
  for (uintptr_t a = (start + 1) & ~uintptr_t{1};; a += 2) {
    const auto low = *reinterpret_cast<const unsigned char*>(a);
    const auto high = *reinterpret_cast<const unsigned char*>(a + 1);
    if ((low & high) == 0) return static_cast<uint32_t>(low == 0 ? a - start : a + 1 - start);
  }
}

// The block loop with an advance that clobbers the flags of the eighth compare (ADD for LEA):
// a zero at displacement 7 no longer ends the loop.
uint32_t STRLENBV_CANDIDATE_CC BlockLoopLosingTheEighthCompare(const char* s) {
  for (const char* block = s;; block += 8) {
    for (int k = 0; k < 7; ++k) {
      if (block[k] == 0) return static_cast<uint32_t>(block + k - s);
    }
  }
}

// A word member that reads the zero-byte mask from its highest set bit: a 0x01 after the terminator
// turns into 0xFF through the borrow and sets a bit of its own, so the terminator seems later.
uint32_t STRLENBV_CANDIDATE_CC WordMaskReadFromTheTop(const char* s) {
  for (int k = 0; k < 3; ++k) {
    if (s[k] == 0) return static_cast<uint32_t>(k);
  }
  const auto start = reinterpret_cast<uintptr_t>(s);
  for (uintptr_t a = (start + 3) & ~uintptr_t{3};; a += 4) {
    uint32_t x;
    std::memcpy(&x, reinterpret_cast<const void*>(a), sizeof x);
    const uint32_t mask = (x - 0x01010101u) & ~x & 0x80808080u;
    if (mask != 0)
      return static_cast<uint32_t>(a - start) + static_cast<uint32_t>(std::bit_width(mask) - 1) / 8;
  }
}

TEST(YktFamilyFixtures, EachCheckCatchesItsFault) {
  EXPECT_NE(CheckPairsWithoutCommonBits(WordLoopWithoutSecondLook), "");
  EXPECT_NE(CheckTerminatorAtDisplacementSeven(BlockLoopLosingTheEighthCompare), "");
  EXPECT_NE(CheckBytesSharingTheTerminatorsWord(WordMaskReadFromTheTop), "");
}

}  // namespace
}  // namespace strlenbv
