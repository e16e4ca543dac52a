#include "benchmark/sweep.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include "benchmark/score.h"
#include "benchmark/sub_benchmark.h"
#include "platform/fault_guard.h"

namespace strlenbv {
namespace {

constexpr size_t kPageSize = 4096;
static_assert(kSweepMaxCalls <= kBatchMaxCalls);

std::vector<int> Range(int first, int last, int step) {
  std::vector<int> values;
  for (long long v = first; v <= last; v += step) values.push_back(static_cast<int>(v));
  return values;
}

}  // namespace

std::vector<int> SweepSettings::Lengths() const {
  return Range(lengthFirst, lengthLast, lengthStep);
}

std::vector<int> SweepSettings::Offsets() const {
  return Range(offsetFirst, offsetLast, 1);
}

void CheckSweepSettings(const SweepSettings& s) {
  if (s.lengthFirst < 0 || s.lengthLast < s.lengthFirst || s.lengthLast > kSweepMaxLength)
    throw std::invalid_argument("--lengths: give A-B with 0 <= A <= B <= " + std::to_string(kSweepMaxLength));
  if (s.lengthStep < 1) throw std::invalid_argument("--lengths: the step must be 1 or more");
  if (s.offsetFirst < 0 || s.offsetLast < s.offsetFirst || s.offsetLast >= kSweepLineSize)
    throw std::invalid_argument("--offsets: give A-B with 0 <= A <= B <= " +
                                std::to_string(kSweepLineSize - 1));
  if (s.calls < 1 || s.calls > kSweepMaxCalls)
    throw std::invalid_argument("--calls: give N with 1 <= N <= " + std::to_string(kSweepMaxCalls));
  if (s.repetitions < 1) throw std::invalid_argument("--repetitions: at least 1");
}

SweepStrings::SweepStrings(const SweepSettings& settings) {
  // Room for the longest string at the last offset, its terminator and a page of bytes behind it.
  const size_t used = static_cast<size_t>(settings.offsetLast) + static_cast<size_t>(settings.lengthLast) + 1;
  storage_.assign(used + 2 * kPageSize, 'A');
  const auto address = reinterpret_cast<uintptr_t>(storage_.data());
  base_ = storage_.data() + ((kPageSize - address % kPageSize) % kPageSize);
}

const char* SweepStrings::Place(int length, int offset) {
  if (terminator_) *terminator_ = 'A';
  terminator_ = base_ + offset + length;
  *terminator_ = '\0';
  return base_ + offset;
}

CandidateSweep SweepCandidate(TStrLenFunction candidate, const SweepSettings& settings,
                              HighResolutionCounter& counter, int64_t frequency,
                              const std::function<void(const SweepPoint&)>& onPoint) {
  CandidateSweep sweep;
  SweepStrings strings(settings);
  std::vector<int64_t> times(static_cast<size_t>(settings.repetitions));
  RestoreSignalProtection();
  for (int length : settings.Lengths()) {
    for (int offset : settings.Offsets()) {
      std::optional<std::string> failure;
      try {
        const uint32_t last = RunFixedStringBatches(candidate, strings.Place(length, offset), settings.calls,
                                                    counter, frequency, times);
        if (last != static_cast<uint32_t>(length)) {
          failure = "returned " + std::to_string(last) + " for a string of length " + std::to_string(length);
        }
      } catch (const std::exception& error) {
        failure = error.what();
      } catch (...) {
        failure = "unknown error";
      }
      // A candidate that took the fault handlers away fails, and what runs next is protected again.
      for (const std::string& change : RestoreSignalProtection())
        failure = failure ? *failure + "; " + change : change;
      if (failure) {
        sweep.failed = true;
        sweep.failure = {length, offset, *failure};
        return sweep;
      }
      const SweepPoint point{length, offset,
                             static_cast<double>(FastestRepetition(times)) * 1e9 /
                                 static_cast<double>(frequency) / static_cast<double>(settings.calls)};
      sweep.points.push_back(point);
      if (onPoint) onPoint(point);
    }
  }
  return sweep;
}

}  // namespace strlenbv
