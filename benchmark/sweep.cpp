#include "benchmark/sweep.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include "benchmark/placed_length.h"
#include "benchmark/score.h"
#include "benchmark/sub_benchmark.h"
#include "platform/fault_guard.h"
#include "platform/page_protection.h"

namespace strlenbv {
namespace {

static_assert(kSweepMaxCalls <= kBatchMaxCalls);

std::vector<int> Range(int first, int last, int step) {
  std::vector<int> values;
  for (long long v = first; v <= last; v += step) values.push_back(static_cast<int>(v));
  return values;
}

void CheckCount(const char* option, long long value, long long limit) {
  if (value < 1 || value > limit) {
    throw std::invalid_argument(std::string(option) + ": give 1 to " + std::to_string(limit) + ", not " +
                                std::to_string(value));
  }
}

// One measurement of one candidate at one point: the fastest of `times.size()` repetitions in
// `times`, or the failure.
std::optional<std::string> MeasurePoint(TStrLenFunction candidate, SweepStrings& strings, int length,
                                        int offset, const SweepSettings& settings,
                                        HighResolutionCounter& counter, int64_t frequency,
                                        std::vector<int64_t>& times) {
  std::optional<std::string> failure;
  try {
    // The fixed batch: every call gets this one string, with no draws.
    const uint32_t last = RunFixedStringBatches(candidate, strings.Place(length, offset), settings.calls,
                                                counter, frequency, times);
    if (last != static_cast<uint32_t>(length))
      failure = "returned " + std::to_string(last) + " for a string of length " + std::to_string(length);
  } catch (const CandidateFault& fault) {
    // The fault's kind and place, as every command names it.
    failure = FaultReason(fault.info());
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  // A candidate that took the fault handlers away fails, and what runs next is protected again.
  for (const std::string& change : RestoreSignalProtection())
    failure = failure ? *failure + "; " + change : change;
  return failure;
}

// The order of the candidates at point `point` of round `round`: a stream of its own, apart from the
// points' order (whose seed is below 2^32).
std::vector<int> CandidateOrder(int count, uint32_t seed, int point, int round) {
  if (count == 1) return {0};
  return RoundOrder(count, (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(point) + 1), round);
}

}  // namespace

std::string SweepFailure::Reason() const {
  return "failed at length " + std::to_string(length) + ", offset " + std::to_string(offset) + ": " + message;
}

std::vector<int> SweepSettings::Lengths() const {
  return Range(lengthFirst, lengthLast, lengthStep);
}

std::vector<int> SweepSettings::Offsets() const {
  return Range(offsetFirst, offsetLast, 1);
}

void CheckSweepSettings(const SweepSettings& s) {
  if (s.lengthFirst < 0 || s.lengthLast < s.lengthFirst || s.lengthLast > kSweepMaxLength)
    throw std::invalid_argument("--lengths: give A-B with 0 <= A <= B <= " + std::to_string(kSweepMaxLength));
  if (s.lengthStep < 1 || s.lengthStep > kSweepMaxLength)
    throw std::invalid_argument("--lengths: the step must be 1 to " + std::to_string(kSweepMaxLength));
  if (s.offsetFirst < 0 || s.offsetLast < s.offsetFirst || s.offsetLast >= kSweepLineSize)
    throw std::invalid_argument("--offsets: give A-B with 0 <= A <= B <= " +
                                std::to_string(kSweepLineSize - 1));
  const long long points = (static_cast<long long>(s.lengthLast - s.lengthFirst) / s.lengthStep + 1) *
                           (s.offsetLast - s.offsetFirst + 1);
  if (points > kSweepMaxPoints) {
    throw std::invalid_argument("--lengths and --offsets: at most " + std::to_string(kSweepMaxPoints) +
                                " points (lengths times offsets), not " + std::to_string(points));
  }
  CheckCount("--calls", s.calls, kSweepMaxCalls);
  CheckCount("--repetitions", s.repetitions, kSweepMaxRepetitions);
  CheckCount("--rounds", s.rounds, kSweepMaxRounds);
  if (points * s.rounds > kSweepMaxMeasurements) {
    throw std::invalid_argument("--rounds: at most " + std::to_string(kSweepMaxMeasurements) +
                                " measurements per candidate (points times rounds), not " +
                                std::to_string(points * s.rounds));
  }
}

namespace {

// Room for the longest string at the last offset, its terminator and a page of bytes behind it.
size_t SweepBytes(const SweepSettings& settings) {
  return static_cast<size_t>(settings.offsetLast) + static_cast<size_t>(settings.lengthLast) + 1 + kPageSize;
}

}  // namespace

SweepStrings::SweepStrings(const SweepSettings& settings)
    : pages_(SweepBytes(settings), false), named_(pages_.ReadOnly(pages_.Writable()), pages_.Size()) {
  std::memset(pages_.Writable(), 'A', pages_.Size());
}

const char* SweepStrings::Place(int length, int offset) {
  if (terminator_) *terminator_ = 'A';
  char* const start = pages_.Writable() + offset;
  terminator_ = start + length;
  *terminator_ = '\0';
  SetPlacedLength(static_cast<uint32_t>(length));
  return pages_.ReadOnly(start);
}

std::vector<CandidateSweep> SweepCandidates(std::span<const TStrLenFunction> candidates,
                                            const SweepSettings& settings, HighResolutionCounter& counter,
                                            int64_t frequency, const SweepHooks& hooks) {
  const std::vector<int> lengths = settings.Lengths(), offsets = settings.Offsets();
  const size_t offsetCount = offsets.size(), pointCount = lengths.size() * offsetCount;
  const int count = static_cast<int>(candidates.size());
  std::vector<CandidateSweep> sweeps(candidates.size());
  // roundTimes[c][p]: candidate c's ns per call at grid point p (lengths outer), one per round.
  std::vector<std::vector<std::vector<double>>> roundTimes(candidates.size(),
                                                           std::vector<std::vector<double>>(pointCount));
  SweepStrings strings(settings);
  std::vector<int64_t> times(static_cast<size_t>(settings.repetitions));
  RestoreSignalProtection();
  for (int round = 0; round < settings.rounds; ++round) {
    for (const int point : RoundOrder(static_cast<int>(pointCount), settings.seed, round)) {
      const int length = lengths[static_cast<size_t>(point) / offsetCount];
      const int offset = offsets[static_cast<size_t>(point) % offsetCount];
      for (const int c : CandidateOrder(count, settings.seed, point, round)) {
        CandidateSweep& sweep = sweeps[static_cast<size_t>(c)];
        if (sweep.failed) continue;
        std::optional<std::string> failure;
        const auto measure = [&] {
          failure = MeasurePoint(candidates[static_cast<size_t>(c)], strings, length, offset, settings,
                                 counter, frequency, times);
        };
        if (hooks.around) {
          hooks.around(c, measure);
        } else {
          measure();
        }
        if (failure) {
          sweep.failed = true;
          sweep.failure = {length, offset, *failure};
          if (hooks.failed) hooks.failed(c, sweep.failure);
        } else {
          roundTimes[static_cast<size_t>(c)][static_cast<size_t>(point)].push_back(
              static_cast<double>(FastestRepetition(times)) * 1e9 / static_cast<double>(frequency) /
              static_cast<double>(settings.calls));
        }
        if (hooks.measured) hooks.measured(c, length, offset);
      }
    }
  }
  for (size_t c = 0; c < sweeps.size(); ++c) {
    for (size_t p = 0; p < pointCount; ++p) {
      std::vector<double>& values = roundTimes[c][p];
      if (values.empty()) continue;
      const Estimate e = MedianEstimate(values);
      sweeps[c].points.push_back({lengths[p / offsetCount],
                                  offsets[p % offsetCount],
                                  e.value,
                                  e.low,
                                  e.high,
                                  std::move(values),
                                  {}});
    }
  }
  return sweeps;
}

CandidateSweep SweepCandidate(TStrLenFunction candidate, const SweepSettings& settings,
                              HighResolutionCounter& counter, int64_t frequency) {
  return std::move(SweepCandidates(std::span(&candidate, 1), settings, counter, frequency).front());
}

}  // namespace strlenbv
