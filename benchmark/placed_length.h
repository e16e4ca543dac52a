// The length of the string the sweep placed last. The kernels swept beside the candidates that look
// for no terminator (the load limit, the harness floor) return it, so that the batch's checks hold for
// them as for any candidate.
#pragma once

#include <atomic>
#include <cstdint>

namespace strlenbv {

namespace placed_length_detail {
inline std::atomic<uint32_t> length{0};
}  // namespace placed_length_detail

inline void SetPlacedLength(uint32_t length) {
  placed_length_detail::length.store(length, std::memory_order_relaxed);
}

inline uint32_t PlacedLength() {
  return placed_length_detail::length.load(std::memory_order_relaxed);
}

}  // namespace strlenbv
