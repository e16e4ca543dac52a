// Page access: a range made read-only, or one page made inaccessible, for the life of an object.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strlenbv {

constexpr size_t kPageSize = 4096;

// `bytes` rounded up to whole pages.
constexpr size_t WholePages(size_t bytes) {
  return (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

// The start of the first page at or above `p`, and of the page that holds `p`.
inline char* PageUp(void* p) {
  return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + kPageSize - 1) &
                                 ~(uintptr_t{kPageSize} - 1));
}
inline char* PageDown(void* p) {
  return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kPageSize} - 1));
}

// The access a range of whole pages can be given.
enum class PageAccess { kNone, kRead, kReadWrite };

// Gives the whole pages [begin, begin + bytes) `access`: 0, or the system's error code when it
// refuses (the one call of this file that differs between the systems).
int SetPageAccess(void* begin, size_t bytes, PageAccess access);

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
