// A page-aligned heap block for one test's strings, reserved for the test's longest, so that the
// strings lie at the same page offsets in every build and run (docs/validation-strings.md).
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "platform/page_protection.h"

namespace strlenbv {

class PinnedBuffer {
 public:
  // Where the strings start: 64 bytes into the first page, so a read of the aligned blocks before a
  // string's start stays inside the block, and every byte behind a terminator is readable to the end
  // of its page.
  static constexpr size_t kStringOffset = 0x40;

  // `capacity` zero bytes from Strings() on.
  explicit PinnedBuffer(size_t capacity);

  char* Strings() const { return block_.get() + kStringOffset; }

 private:
  struct Release {
    void operator()(char* block) const { ::operator delete[](block, std::align_val_t{kPageSize}); }
  };
  std::unique_ptr<char[], Release> block_;
};

}  // namespace strlenbv
