#include "validation/pinned_buffer.h"

#include <cstring>

namespace strlenbv {
namespace {

size_t WholePages(size_t bytes) {
  return (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

}  // namespace

PinnedBuffer::PinnedBuffer(size_t capacity) {
  const size_t size = WholePages(kStringOffset + capacity);
  block_.reset(static_cast<char*>(::operator new[](size, std::align_val_t{kPageSize})));
  std::memset(block_.get(), 0, size);
}

}  // namespace strlenbv
