// Copies of code in pages of their own: where they land, what they keep and what they refuse.
#include "platform/code_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/page_protection.h"

namespace strlenbv {
namespace {

using Routine = uint32_t (*)();

// mov eax, imm32; ret: the same bytes and meaning on both targets. The immediate starts at byte 1.
constexpr std::array<std::byte, 6> kReturnImmediate = {std::byte{0xB8}, std::byte{0}, std::byte{0},
                                                       std::byte{0},    std::byte{0}, std::byte{0xC3}};
constexpr size_t kOffset = 0x123;  // an odd place within the page, which the copy must keep

struct alignas(4096) Source {
  std::array<std::byte, 2 * kPageSize> bytes{};
  Source() { std::memcpy(bytes.data() + kOffset, kReturnImmediate.data(), kReturnImmediate.size()); }
  std::span<const std::byte> Code() const { return {bytes.data() + kOffset, kReturnImmediate.size()}; }
};

uint32_t Call(const CodeCopy& copy) {
  return reinterpret_cast<Routine>(const_cast<std::byte*>(copy.Start()))();
}

void SetImmediate(std::byte* copy, uint32_t value) {
  std::memcpy(copy + 1, &value, sizeof value);
}

uintptr_t Address(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

TEST(CodeCopy, RunsWhereItIsPutAtTheSourcesPageOffsetAfterItsFixup) {
  const Source source;
  CodeCopy near = CodeCopy::Near(source.bytes.data(), uint64_t{1} << 30, source.Code(),
                                 [](std::byte* copy) { SetImmediate(copy, 42); });
  ASSERT_TRUE(near);
  EXPECT_EQ(Address(near.Start()) % kPageSize, kOffset);
  EXPECT_EQ(Call(near), 42u);
  const uintptr_t from = Address(source.bytes.data()), to = Address(near.Start());
  EXPECT_LT(to > from ? to - from : from - to, uint64_t{1} << 30);
  EXPECT_EQ(near.Translate(source.Code().data() + 5), near.Start() + 5);

  // The place is taken while the copy holds it, and free again once the copy is gone.
  const uintptr_t page = to & ~(kPageSize - 1);
  EXPECT_FALSE(CodeCopy::At(page, source.Code()));
  { const CodeCopy gone = std::move(near); }
  EXPECT_FALSE(near);
  const CodeCopy at = CodeCopy::At(page, source.Code(), [](std::byte* copy) { SetImmediate(copy, 7); });
  ASSERT_TRUE(at);
  EXPECT_EQ(Address(at.Start()), page + kOffset);
  EXPECT_EQ(Call(at), 7u);
}

TEST(CodeCopy, RefusesWhatCannotBePlaced) {
  const Source source;
  EXPECT_FALSE(CodeCopy::At(Address(source.bytes.data()), source.Code()));       // taken: the source itself
  EXPECT_FALSE(CodeCopy::At(Address(source.bytes.data()) + 16, source.Code()));  // not a page
  EXPECT_FALSE(CodeCopy::At(Address(source.bytes.data()) + 2 * kPageSize, {}));  // nothing to copy
  EXPECT_FALSE(CodeCopy::Near(source.bytes.data(), kPageSize, source.Code()));   // no reach to search
}

}  // namespace
}  // namespace strlenbv
