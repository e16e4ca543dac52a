// The HNX members' own hazards: the SSE2 members' first unaligned read and byte path near a page
// boundary, and the mask members' decoding of a word whose other bytes are 0x01, 0x80 or 0xFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "platform/page_protection.h"

namespace strlenbv {
namespace {

// The rows whose name starts with one of `families`.
std::vector<CandidateRow> HnxRows(std::initializer_list<std::string_view> families) {
  std::vector<CandidateRow> rows;
  for (const CandidateRow& row : Registry()) {
    for (std::string_view family : families) {
      if (std::string_view(row.name).starts_with(family)) rows.push_back(row);
    }
  }
  return rows;
}

std::string RowName(const testing::TestParamInfo<CandidateRow>& info) {
  return info.param.name;
}

// The candidate's result with XMM0 all ones on entry, or nothing (and a failure naming the fault).
// A member that compared against XMM0 on a path where it had not zeroed it would match the 0xFF
// bytes of the fill, or nothing, instead of the terminator.
std::optional<uint32_t> Length(TStrLenFunction candidate, const char* s) {
  uint32_t result = 0;
  try {
    RunGuarded([&] {
      asm volatile("pcmpeqb %%xmm0, %%xmm0" ::: "xmm0");
      result = CallCandidate(candidate, s);
    });
  } catch (const CandidateFault& fault) {
    ADD_FAILURE() << "fault: " << fault.what();
    return std::nullopt;
  }
  return result;
}

// Two accessible pages followed by an inaccessible one: a string may start near the end of either
// page, and any read past the end of the second page faults.
class TwoPagesBeforeGuard {
 public:
  static constexpr unsigned char kFill = 0xFF;

  char* First() const { return memory_; }
  char* Second() const { return memory_ + kPageSize; }

  // Writes a string of `length` at `start`, non-zero bytes after it up to the guard and zero bytes
  // in the 16 before it (a member that read below the start could take one for the terminator).
  void WriteString(char* start, size_t length) const {
    std::memset(First(), kFill, 2 * kPageSize);
    std::memset(start - 16, 0, 16);
    std::memset(start, 'x', length);
    start[length] = 0;
  }

 private:
  // Three pages from a page boundary within four (the C runtime of Windows has no aligned_alloc).
  std::unique_ptr<char[]> storage_ = std::make_unique<char[]>(4 * kPageSize);
  char* const memory_ = reinterpret_cast<char*>(
      (reinterpret_cast<uintptr_t>(storage_.get()) + kPageSize - 1) & ~uintptr_t{kPageSize - 1});
  // Declared after the memory: the page is given back before the memory is freed.
  PageProtection guard_{memory_ + 2 * kPageSize};
};

class HnxSse2NearPageEnd : public testing::TestWithParam<CandidateRow> {};

// Starts at page offsets 4064 to 4079 read their first 16 bytes unaligned within the page; starts at
// 4080 to 4095 take the byte path. With the terminator in the same page, the next page is the guard.
TEST_P(HnxSse2NearPageEnd, TerminatorBeforeTheBoundary) {
  const TwoPagesBeforeGuard pages;
  for (size_t offset = 4064; offset < kPageSize; ++offset) {
    char* const start = pages.Second() + offset;
    for (size_t length = 0; offset + length < kPageSize; ++length) {
      pages.WriteString(start, length);
      const auto result = Length(GetParam().entry, start);
      ASSERT_TRUE(result.has_value()) << "page offset " << offset << ", length " << length;
      ASSERT_EQ(*result, length) << "page offset " << offset;
    }
  }
}

// The same starts with the terminator in the next page: after the byte path's rejoin at the page
// boundary, in the first and second block there and as the last byte before the guard.
TEST_P(HnxSse2NearPageEnd, TerminatorAfterTheBoundary) {
  const TwoPagesBeforeGuard pages;
  std::vector<size_t> terminatorOffsets;
  for (size_t t = 0; t < 48; ++t) terminatorOffsets.push_back(t);
  terminatorOffsets.push_back(kPageSize - 1);
  for (size_t offset = 4064; offset < kPageSize; ++offset) {
    char* const start = pages.First() + offset;
    for (size_t t : terminatorOffsets) {
      const size_t length = kPageSize - offset + t;
      pages.WriteString(start, length);
      const auto result = Length(GetParam().entry, start);
      ASSERT_TRUE(result.has_value()) << "page offset " << offset << ", terminator at " << t;
      ASSERT_EQ(*result, length) << "page offset " << offset << ", terminator at " << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hnx, HnxSse2NearPageEnd,
                         testing::ValuesIn(HnxRows({"StrLen_HNX_SSE2_1_", "StrLen_HNX_SSE2_2_"})), RowName);

class HnxMaskMembers : public testing::TestWithParam<CandidateRow> {};

// The zero-byte mask can mark a byte after the first zero (0x01 after it, through the borrow), and
// bytes with the top bit set must never mark themselves: every pair of content and trailing byte, at
// every start within two words and every position of the terminator in the first three words.
TEST_P(HnxMaskMembers, ContentAndTrailingBytesWithLowOrHighBits) {
  constexpr unsigned char kBytes[] = {0x01, 0x7F, 0x80, 0xFE, 0xFF};
  alignas(16) char buffer[64];
  for (unsigned char content : kBytes) {
    for (unsigned char trailer : kBytes) {
      for (int start = 0; start < 8; ++start) {
        for (int length = 0; length <= 12; ++length) {
          std::memset(buffer, trailer, sizeof buffer);
          char* const s = buffer + start;
          std::memset(s, content, static_cast<size_t>(length));
          s[length] = 0;
          const auto result = Length(GetParam().entry, s);
          ASSERT_TRUE(result.has_value());
          ASSERT_EQ(*result, static_cast<uint32_t>(length))
              << "content " << int(content) << ", trailer " << int(trailer) << ", start " << start;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hnx, HnxMaskMembers,
                         testing::ValuesIn(HnxRows({"StrLen_HNX_IA32_7_", "StrLen_HNX_PAS_3_"})), RowName);

}  // namespace
}  // namespace strlenbv
