#include "platform/mirrored_pages.h"

#include <windows.h>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

[[noreturn]] void RaiseLastError() {
  RaiseOsError(static_cast<int>(GetLastError()));
}

}  // namespace

MirroredPages::MirroredPages(size_t bytes, bool guarded)
    : size_(WholePages(bytes == 0 ? 1 : bytes)), guard_(guarded ? kPageSize : 0) {
  const size_t total = size_ + 2 * guard_;
  const HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                            static_cast<DWORD>(static_cast<uint64_t>(total) >> 32),
                                            static_cast<DWORD>(total), nullptr);
  if (section == nullptr) RaiseLastError();
  // The views keep the section's pages.
  writable_ = static_cast<char*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, total));
  const DWORD writableError = GetLastError();
  readable_ = static_cast<char*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, total));
  const DWORD readableError = GetLastError();
  CloseHandle(section);
  DWORD error = writable_ == nullptr ? writableError : readable_ == nullptr ? readableError : 0;
  DWORD previous = 0;
  if (error == 0 && guarded &&
      (!VirtualProtect(readable_, guard_, PAGE_NOACCESS, &previous) ||
       !VirtualProtect(readable_ + guard_ + size_, guard_, PAGE_NOACCESS, &previous) ||
       !VirtualProtect(writable_, guard_, PAGE_NOACCESS, &previous) ||
       !VirtualProtect(writable_ + guard_ + size_, guard_, PAGE_NOACCESS, &previous))) {
    error = GetLastError();
  }
  if (error != 0) {
    if (readable_ != nullptr) UnmapViewOfFile(readable_);
    if (writable_ != nullptr) UnmapViewOfFile(writable_);
    RaiseOsError(static_cast<int>(error));
  }
}

MirroredPages::~MirroredPages() {
  UnmapViewOfFile(readable_);
  UnmapViewOfFile(writable_);
}

}  // namespace strlenbv
