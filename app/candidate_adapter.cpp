/*
 * Gives a routine in the C convention an entry that can be called as a candidate. On i386 the
 * constructor stores the routine in the first free slot of a fixed table and takes the entry at
 * the same index, and the destructor frees that slot. Elsewhere the routine's own address is the
 * entry.
 */
#include "app/candidate_adapter.h"

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

#ifdef __i386__
extern "C" {
extern const void* strlenbv_user_adapter_slots[];
extern const uintptr_t strlenbv_user_adapter_entries[];
extern const uint32_t strlenbv_user_adapter_count;
}
#endif

namespace strlenbv {

#ifdef __i386__
namespace {

// A slot is free while it holds null.
std::mutex g_slotsMutex;

}  // namespace

CandidateAdapter::CandidateAdapter(const void* routine) {
  const std::lock_guard lock(g_slotsMutex);
  for (uint32_t i = 0; i < strlenbv_user_adapter_count; ++i) {
    if (strlenbv_user_adapter_slots[i] != nullptr) continue;
    strlenbv_user_adapter_slots[i] = routine;
    slot_ = static_cast<int>(i);
    entry_ = reinterpret_cast<TStrLenFunction>(strlenbv_user_adapter_entries[i]);
    return;
  }
  // The destructor does not run after a throw here, so a slot_ of -1 is never used as an index.
  throw std::length_error("at most " + std::to_string(strlenbv_user_adapter_count) +
                          " loaded routines at a time");
}

CandidateAdapter::~CandidateAdapter() {
  const std::lock_guard lock(g_slotsMutex);
  strlenbv_user_adapter_slots[slot_] = nullptr;
}

#else

CandidateAdapter::CandidateAdapter(const void* routine)
    : entry_(reinterpret_cast<TStrLenFunction>(const_cast<void*>(routine))) {}

CandidateAdapter::~CandidateAdapter() = default;

#endif

}  // namespace strlenbv
