#include "candidates/call_convention.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace strlenbv {
namespace {

// A slot is free while it holds 0.
std::atomic<uintptr_t> g_cRoutines[kMaxCConventionRoutines];

}  // namespace

CConventionMark::CConventionMark(TStrLenFunction routine) {
  const auto address = reinterpret_cast<uintptr_t>(routine);
  for (int i = 0; i < kMaxCConventionRoutines; ++i) {
    uintptr_t expected = 0;
    if (g_cRoutines[i].compare_exchange_strong(expected, address)) {
      slot_ = i;
      return;
    }
  }
  throw std::length_error("at most " + std::to_string(kMaxCConventionRoutines) +
                          " loaded routines at a time");
}

CConventionMark::~CConventionMark() {
  g_cRoutines[slot_].store(0);
}

CallConvention ConventionOf(TStrLenFunction routine) {
  const auto address = reinterpret_cast<uintptr_t>(routine);
  for (const std::atomic<uintptr_t>& slot : g_cRoutines) {
    if (slot.load(std::memory_order_acquire) == address) return CallConvention::kC;
  }
  return CallConvention::kCandidate;
}

}  // namespace strlenbv
