#include "platform/code_copy.h"

#include <sys/mman.h>

#include <cstring>
#include <utility>

#include "platform/page_protection.h"

namespace strlenbv {
namespace {

// Places are tried in steps of this size, the usual granule of the loader's mappings.
constexpr uint64_t kSearchStep = 2 * 1024 * 1024;

uintptr_t PageOf(uintptr_t address) {
  return address & ~static_cast<uintptr_t>(kPageSize - 1);
}

}  // namespace

CodeCopy::~CodeCopy() {
  if (mapping_ != nullptr) munmap(mapping_, length_);
}

CodeCopy::CodeCopy(CodeCopy&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      start_(std::exchange(other.start_, nullptr)),
      original_(std::exchange(other.original_, nullptr)) {}

CodeCopy& CodeCopy::operator=(CodeCopy&& other) noexcept {
  if (this != &other) {
    if (mapping_ != nullptr) munmap(mapping_, length_);
    mapping_ = std::exchange(other.mapping_, nullptr);
    length_ = std::exchange(other.length_, 0);
    start_ = std::exchange(other.start_, nullptr);
    original_ = std::exchange(other.original_, nullptr);
  }
  return *this;
}

CodeCopy CodeCopy::At(uintptr_t page, std::span<const std::byte> code, const Fixup& fixup) {
  CodeCopy copy;
  if (code.empty() || page % kPageSize != 0) return copy;
  const auto first = reinterpret_cast<uintptr_t>(code.data());
  const size_t offset = first - PageOf(first);
  const size_t length = PageOf(offset + code.size() + kPageSize - 1);
  // Without MAP_FIXED_NOREPLACE the address is a hint only, and a kernel that ignores the flag treats
  // it so: the result is checked either way.
  void* mapping = mmap(reinterpret_cast<void*>(page), length, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (mapping == MAP_FAILED) return copy;
  copy.mapping_ = mapping;
  copy.length_ = length;
  if (reinterpret_cast<uintptr_t>(mapping) != page) return CodeCopy();
  auto* start = static_cast<std::byte*>(mapping) + offset;
  std::memcpy(start, code.data(), code.size());
  if (fixup) fixup(start);
  if (mprotect(mapping, length, PROT_READ | PROT_EXEC) != 0) return CodeCopy();
  copy.start_ = start;
  copy.original_ = code.data();
  return copy;
}

CodeCopy CodeCopy::Near(const void* target, uint64_t reach, std::span<const std::byte> code,
                        const Fixup& fixup) {
  const auto at = reinterpret_cast<uintptr_t>(target);
  const uint64_t extent = PageOf(code.size() + 2 * kPageSize);
  if (reach <= extent + kSearchStep) return CodeCopy();
  const auto first = reinterpret_cast<uintptr_t>(code.data());
  const uintptr_t offset = first - PageOf(first);
  // Below the target first: the loader maps libraries downwards, so the space under the lowest one
  // is usually free. Every byte of the copy stays within `reach` of the target either way.
  for (uint64_t distance = kSearchStep; distance + extent < reach; distance += kSearchStep) {
    const uintptr_t below = PageOf(at) - distance;
    if (below < at && below > kSearchStep) {
      if (CodeCopy copy = At(below, code, fixup)) return copy;
    }
    const uintptr_t above = PageOf(at) + distance;
    if (above > at && above + offset + extent < UINTPTR_MAX - kSearchStep) {
      if (CodeCopy copy = At(above, code, fixup)) return copy;
    }
  }
  return CodeCopy();
}

const void* CodeCopy::Translate(const void* original) const {
  return start_ + (static_cast<const std::byte*>(original) - original_);
}

}  // namespace strlenbv
