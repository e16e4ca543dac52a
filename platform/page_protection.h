// Makes one page inaccessible for the life of the object.
#pragma once

#include <cstddef>

namespace strlenbv {

constexpr size_t kPageSize = 4096;

// `bytes` rounded up to whole pages.
constexpr size_t WholePages(size_t bytes) {
  return (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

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
