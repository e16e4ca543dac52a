// Pages mapped twice: a view the candidate can only read and a writable view of the same bytes, through
// which the harness writes its strings between calls. A candidate that writes into a string faults,
// whether it would have put the byte back or not, and the harness pays nothing per call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/page_protection.h"

namespace strlenbv {

class MirroredPages {
 public:
  // `bytes` rounded up to whole pages, zero; with `guarded`, each view has an inaccessible page on
  // either side. Throws OsError when the system refuses.
  MirroredPages(size_t bytes, bool guarded);
  ~MirroredPages();
  MirroredPages(const MirroredPages&) = delete;
  MirroredPages& operator=(const MirroredPages&) = delete;

  // The first byte of the writable view.
  char* Writable() const { return writable_ + guard_; }
  size_t Size() const { return size_; }
  // The byte of the read-only view that is `p` in the writable view.
  template <class T>
  const T* ReadOnly(const T* p) const {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(p) + (readable_ - writable_));
  }

 private:
  size_t size_;
  size_t guard_;              // the inaccessible page below each view, or 0
  char* readable_ = nullptr;  // the whole mappings, guards included
  char* writable_ = nullptr;
};

}  // namespace strlenbv
