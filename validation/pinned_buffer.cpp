#include "validation/pinned_buffer.h"

#include <cstring>

namespace strlenbv {

PinnedBuffer::PinnedBuffer(size_t capacity) {
  const size_t size = WholePages(kStringOffset + capacity);
  block_.reset(static_cast<char*>(::operator new[](size, std::align_val_t{kPageSize})));
  std::memset(block_.get(), 0, size);
}

}  // namespace strlenbv
