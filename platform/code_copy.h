// A copy of a stretch of position-independent code in pages of its own, read-only and executable,
// placed at a chosen address or within reach of a chosen address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace strlenbv {

class CodeCopy {
 public:
  // Called on the writable copy before it becomes executable, to patch what must change with its place.
  using Fixup = std::function<void(std::byte* copy)>;

  CodeCopy() = default;
  ~CodeCopy();
  CodeCopy(CodeCopy&& other) noexcept;
  CodeCopy& operator=(CodeCopy&& other) noexcept;
  CodeCopy(const CodeCopy&) = delete;
  CodeCopy& operator=(const CodeCopy&) = delete;

  // Copies `code` into fresh pages that start exactly at `page` (a multiple of the system's mapping
  // granule, kCodePlaceAlignment: a page on Linux, 64 KiB on Windows), at the offset the code
  // has in its own page, so the copy keeps the original's alignment up to the page. Empty when the
  // place is taken or the system refuses.
  static CodeCopy At(uintptr_t page, std::span<const std::byte> code, const Fixup& fixup = {});

  // The same, at the free place nearest `target` for which every byte of the copy lies less than
  // `reach` bytes from it. Empty when there is none.
  static CodeCopy Near(const void* target, uint64_t reach, std::span<const std::byte> code,
                       const Fixup& fixup = {});

  // The first byte of the copy of `code`.
  const std::byte* Start() const { return start_; }
  // Where the byte at `original` (within `code`) lies in the copy.
  const void* Translate(const void* original) const;

  explicit operator bool() const { return start_ != nullptr; }

 private:
  void* mapping_ = nullptr;
  size_t length_ = 0;
  const std::byte* start_ = nullptr;
  const std::byte* original_ = nullptr;
};

}  // namespace strlenbv
