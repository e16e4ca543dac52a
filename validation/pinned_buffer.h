// A page-aligned block for one test's strings, reserved for the test's longest, so that the strings lie
// at the same page offsets in every build and run (docs/validation-strings.md). The test writes its
// strings through Strings() and hands the candidate their read-only view (ReadOnly).
#pragma once

#include <cstddef>

#include "platform/mirrored_pages.h"
#include "validation/read_only_strings.h"

namespace strlenbv {

class PinnedBuffer {
 public:
  // Where the strings start: 64 bytes into the first page, so a read of the aligned blocks before a
  // string's start stays inside the block, and every byte behind a terminator is readable to the end
  // of its page.
  static constexpr size_t kStringOffset = 0x40;

  // `capacity` zero bytes from Strings() on.
  explicit PinnedBuffer(size_t capacity);

  char* Strings() const { return pages_.Writable() + kStringOffset; }
  // The byte `p` of Strings() as the candidate gets it: where it can only read.
  template <class T>
  const T* ReadOnly(const T* p) const {
    return pages_.ReadOnly(p);
  }

 private:
  MirroredPages pages_;
  ReadOnlyStrings named_;
};

}  // namespace strlenbv
