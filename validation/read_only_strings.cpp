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

ReadOnlyStrings::ReadOnlyStrings(const char* begin, size_t bytes)
    : begin_(reinterpret_cast<uintptr_t>(begin)) {
  if (t_count == kMaxViews) throw std::length_error("too many read-only string views on one thread");
  t_views[t_count++] = {begin_, begin_ + bytes};
}

ReadOnlyStrings::~ReadOnlyStrings() {
  for (int i = 0; i < t_count; ++i) {
    if (t_views[i].begin != begin_) continue;
    t_views[i] = t_views[--t_count];
    return;
  }
}

bool ReadOnlyStrings::Hold(uintptr_t address) {
  for (int i = 0; i < t_count; ++i) {
    if (address >= t_views[i].begin && address < t_views[i].end) return true;
  }
  return false;
}

}  // namespace strlenbv
