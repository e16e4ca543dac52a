// Makes one page inaccessible for the life of the object.
#pragma once

#include <cstddef>

namespace strlenbv {

constexpr size_t kPageSize = 4096;

// `bytes` rounded up to whole pages.
constexpr size_t WholePages(size_t bytes) {
  return (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

// Makes the whole pages of a range read-only for the life of the object.
class ReadOnlyPages {
 public:
  // Protects the pages that lie wholly inside [first, first + bytes); throws OsError when the system
  // refuses.
  ReadOnlyPages(void* first, size_t bytes);
  // Gives them back their read-write access, also when the owner ends by an exception.
  ~ReadOnlyPages();
  ReadOnlyPages(const ReadOnlyPages&) = delete;
  ReadOnlyPages& operator=(const ReadOnlyPages&) = delete;

  char* Begin() const { return begin_; }
  char* End() const { return end_; }

 private:
  char* begin_;
  char* end_;
};

class PageProtection {
 public:
  // Protects the whole page that holds `anyByteOfPage`; throws OsError when the system refuses.
  explicit PageProtection(void* anyByteOfPage);
  // Gives the page back its read-write access, also when the owner ends by an exception.
  ~PageProtection();
  PageProtection(const PageProtection&) = delete;
  PageProtection& operator=(const PageProtection&) = delete;

 private:
  void* page_;
};

}  // namespace strlenbv
