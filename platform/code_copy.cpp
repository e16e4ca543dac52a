#include "platform/code_copy.h"

#include <cstring>
#include <utility>

#include "platform/code_pages.h"
#include "platform/page_protection.h"

namespace strlenbv {
namespace {

// Places are tried in steps of this size, the usual granule of the loader's mappings.
constexpr uint64_t kSearchStep = 2 * 1024 * 1024;
static_assert(kSearchStep % kCodePlaceAlignment == 0);

uintptr_t PageOf(uintptr_t address) {
  return address & ~static_cast<uintptr_t>(kPageSize - 1);
}

}  // namespace

CodeCopy::~CodeCopy() {
  if (mapping_ != nullptr) UnmapCodePages(mapping_, length_);
}

CodeCopy::CodeCopy(CodeCopy&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      start_(std::exchange(other.start_, nullptr)),
      original_(std::exchange(other.original_, nullptr)) {}

CodeCopy& CodeCopy::operator=(CodeCopy&& other) noexcept {
  if (this != &other) {
    if (mapping_ != nullptr) UnmapCodePages(mapping_, length_);
    mapping_ = std::exchange(other.mapping_, nullptr);
    length_ = std::exchange(other.length_, 0);
    start_ = std::exchange(other.start_, nullptr);
    original_ = std::exchange(other.original_, nullptr);
  }
  return *this;
}

CodeCopy CodeCopy::At(uintptr_t page, std::span<const std::byte> code, const Fixup& fixup) {
  CodeCopy copy;
  if (code.empty() || page % kCodePlaceAlignment != 0) return copy;
  const auto first = reinterpret_cast<uintptr_t>(code.data());
  const size_t offset = first - PageOf(first);
  const size_t length = PageOf(offset + code.size() + kPageSize - 1);
  void* mapping = MapCodePagesAt(page, length);
  if (mapping == nullptr) return copy;
  copy.mapping_ = mapping;
  copy.length_ = length;
  auto* start = static_cast<std::byte*>(mapping) + offset;
  std::memcpy(start, code.data(), code.size());
  if (fixup) fixup(start);
  if (!MakeCodePagesExecutable(mapping, length)) return CodeCopy();
  copy.start_ = start;
  copy.original_ = code.data();
  return copy;
}

CodeCopy CodeCopy::Near(const void* target, uint64_t reach, std::span<const std::byte> code,
                        const Fixup& fixup) {
  const auto at = reinterpret_cast<uintptr_t>(target);
  const uint64_t extent = PageOf(code.size() + 2 * kPageSize);
  if (reach <= extent + 2 * kSearchStep) return CodeCopy();
  const auto first = reinterpret_cast<uintptr_t>(code.data());
  const uintptr_t offset = first - PageOf(first);
  // Places on whole steps, which every system can map: below the target first, as the loader maps
  // libraries downwards, so the space under the lowest one is usually free. Every byte of the copy
  // stays within `reach` of the target either way.
  const uintptr_t origin = at - at % kSearchStep;
  for (uint64_t distance = kSearchStep; distance + kSearchStep + extent < reach; distance += kSearchStep) {
    const uintptr_t below = origin - distance;
    if (below < at && below > kSearchStep) {
      if (CodeCopy copy = At(below, code, fixup)) return copy;
    }
    const uintptr_t above = origin + distance;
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
