// One string page between two inaccessible pages, for the life of the object:
//
//   below          inaccessible: catches reads before a string that starts at the string page
//   StringPage()   the string page; tests write their strings at its end
//   Edge()         inaccessible: the page edge E, catches reads past the terminator's page
//
// The test writes its strings through StringPage() and Edge() and hands the candidate their read-only
// view (ReadOnly), which has its own inaccessible pages on either side.
#pragma once

#include "platform/mirrored_pages.h"
#include "validation/read_only_strings.h"

namespace strlenbv {

class GuardBlock {
 public:
  GuardBlock();
  // The first inaccessible byte after the string page.
  char* Edge() const { return pages_.Writable() + kPageSize; }
  // The first byte of the string page.
  char* StringPage() const { return pages_.Writable(); }
  // The byte `p` of the string page as the candidate gets it: where it can only read.
  template <class T>
  const T* ReadOnly(const T* p) const {
    return pages_.ReadOnly(p);
  }

 private:
  MirroredPages pages_;
  ReadOnlyStrings named_;
};

}  // namespace strlenbv
