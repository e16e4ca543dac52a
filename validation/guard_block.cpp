#include "validation/guard_block.h"

#include <cstdint>
#include <cstring>

namespace strlenbv {
namespace {

char* PageBase(char* p) {
  return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kPageSize} - 1));
}

}  // namespace

GuardBlock::GuardBlock()
    : block_(std::make_unique<char[]>(kBlockSize)),
      base_(PageBase(block_.get())),
      below_(base_ + kPageSize),
      above_(base_ + 3 * kPageSize) {
  // Every byte from a string's terminator to the page edge is zero.
  std::memset(StringPage(), 0, kPageSize);
}

}  // namespace strlenbv
