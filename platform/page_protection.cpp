#include "platform/page_protection.h"

#include "platform/os_error.h"

namespace strlenbv {

ReadOnlyPages::ReadOnlyPages(void* first, size_t bytes)
    : begin_(PageUp(first)), end_(PageDown(static_cast<char*>(first) + bytes)) {
  if (end_ <= begin_) {
    end_ = begin_;
    return;
  }
  const int code = SetPageAccess(begin_, static_cast<size_t>(end_ - begin_), PageAccess::kRead);
  if (code != 0) RaiseOsError(code);
}

ReadOnlyPages::~ReadOnlyPages() {
  if (end_ > begin_) SetPageAccess(begin_, static_cast<size_t>(end_ - begin_), PageAccess::kReadWrite);
}

PageProtection::PageProtection(void* anyByteOfPage) : page_(PageDown(anyByteOfPage)) {
  if (const int code = SetPageAccess(page_, kPageSize, PageAccess::kNone); code != 0) RaiseOsError(code);
}

PageProtection::~PageProtection() {
  SetPageAccess(page_, kPageSize, PageAccess::kReadWrite);
}

}  // namespace strlenbv
