#include "benchmark/batch_placement.h"

#include <map>
#include <mutex>
#include <span>
#include <utility>

#include "benchmark/timed_batch.h"

#ifndef _WIN32
#include "platform/code_address.h"
#include "platform/code_copy.h"
#endif

extern "C" {
extern const char strlenbv_timed_batch_end[];
#ifdef __i386__
extern const char strlenbv_timed_batch_c_end[];
#endif
}

namespace strlenbv {
namespace {

TimedBatch ProgramBatch(CallConvention convention) {
#ifdef __i386__
  if (convention == CallConvention::kC) return strlenbv_timed_batch_c;
#else
  (void)convention;
#endif
  return strlenbv_timed_batch;
}

#ifndef _WIN32
// Within this distance a call reaches the candidate with a 32-bit displacement, as within the program.
constexpr uint64_t kReach = uint64_t{1} << 31;

std::span<const std::byte> ProgramBatchBytes(CallConvention convention) {
  const auto* start = reinterpret_cast<const std::byte*>(ProgramBatch(convention));
#ifdef __i386__
  const char* end = convention == CallConvention::kC ? strlenbv_timed_batch_c_end : strlenbv_timed_batch_end;
#else
  const char* end = strlenbv_timed_batch_end;
#endif
  return {start, static_cast<size_t>(reinterpret_cast<const std::byte*>(end) - start)};
}
#endif

}  // namespace

BatchPlacement TimedBatchFor(TStrLenFunction candidate, CallConvention convention) {
  const TimedBatch own = ProgramBatch(convention);
#ifdef _WIN32
  (void)candidate;
  return {own, false};
#else
  const auto* routine = reinterpret_cast<const void*>(candidate);
  if (InSameLoadedObject(routine, reinterpret_cast<const void*>(own))) return {own, false};
  static std::mutex lock;
  static std::map<std::pair<const void*, CallConvention>, CodeCopy> copies;
  const std::lock_guard<std::mutex> hold(lock);
  auto [place, added] = copies.try_emplace({routine, convention});
  if (added) place->second = CodeCopy::Near(routine, kReach, ProgramBatchBytes(convention));
  if (!place->second) return {own, false};
  return {reinterpret_cast<TimedBatch>(const_cast<std::byte*>(place->second.Start())), true};
#endif
}

}  // namespace strlenbv
