// A 16384-byte block whose second and fourth pages are inaccessible for the life of the object.
//
//   base + 4096   inaccessible: catches reads before a string that starts at the string page
//   base + 8192   the string page; tests write their strings at its end
//   base + 12288  inaccessible: the page edge E, catches reads past the terminator's page
#pragma once

#include <memory>

#include "platform/page_protection.h"

namespace strlenbv {

class GuardBlock {
 public:
  static constexpr size_t kBlockSize = 16384;

  GuardBlock();
  // The first inaccessible byte after the string page.
  char* Edge() const { return base_ + 3 * kPageSize; }
  // The first byte of the string page.
  char* StringPage() const { return base_ + 2 * kPageSize; }

 private:
  std::unique_ptr<char[]> block_;
  char* base_;
  // Declared after the block: the protections are given back before the block is freed.
  PageProtection below_;
  PageProtection above_;
};

}  // namespace strlenbv
