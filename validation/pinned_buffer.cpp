#include "validation/pinned_buffer.h"

namespace strlenbv {

PinnedBuffer::PinnedBuffer(size_t capacity)
    : pages_(kStringOffset + capacity, false), named_(pages_.ReadOnly(pages_.Writable()), pages_.Size()) {}

}  // namespace strlenbv
