#include "validation/read_only_strings.h"

#include <stdexcept>

namespace strlenbv {
namespace {

constexpr int kMaxViews = 4;

struct View {
  uintptr_t begin, end;
};

// Trivially destructible: no thread-exit work.
thread_local View t_views[kMaxViews];
thread_local int t_count = 0;

}  // namespace

ReadOnlyStrings::ReadOnlyStrings(const char* begin, size_t bytes) {
  if (t_count == kMaxViews) throw std::length_error("too many read-only string views on one thread");
  const auto first = reinterpret_cast<uintptr_t>(begin);
  t_views[t_count++] = {first, first + bytes};
}

ReadOnlyStrings::~ReadOnlyStrings() {
  --t_count;
}

bool ReadOnlyStrings::Hold(uintptr_t address) {
  for (int i = 0; i < t_count; ++i) {
    if (address >= t_views[i].begin && address < t_views[i].end) return true;
  }
  return false;
}

}  // namespace strlenbv
