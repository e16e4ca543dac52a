#include "benchmark/sub_benchmark.h"

#include <stdexcept>

#include "benchmark/bench_strings.h"
#include "benchmark/score.h"
#include "benchmark/timed_batch.h"
#include "platform/fault_guard.h"

namespace strlenbv {
namespace {

int64_t ReadCounter(HighResolutionCounter& counter) {
  int64_t ticks = 0;
  if (!counter.QueryCounter(ticks)) throw std::runtime_error("QueryPerformanceCounter failed");
  return ticks;
}

}  // namespace

Workload Workload1() {
  return {BenchString1, BenchString1Size - 1, SubBench1Calls, SubBench1Scale};
}

Workload Workload2() {
  return {BenchString2, (BenchString2Size - BenchString1Size) - 1, SubBench2Calls, SubBench2Scale};
}

SubBenchmarkResult RunSubBenchmark(TStrLenFunction candidate, const Workload& workload,
                                   HighResolutionCounter& counter, int64_t frequency,
                                   std::span<int64_t> runTimes, uint32_t& state) {
  // Without a frequency there is no score; the division would give infinity or NaN.
  if (frequency <= 0) throw std::runtime_error("QueryPerformanceFrequency failed");
  uint32_t last = 0;
  bool unbalanced = false;
  RunGuarded([&] {
    for (int64_t& ticks : runTimes) {
      const int64_t start = ReadCounter(counter);
      last = RunTimedBatch(candidate, workload.string, workload.bound, workload.calls, state);
      unbalanced = LastBatchUnbalanced();
      if (unbalanced) return;
      const int64_t end = ReadCounter(counter);
      // A signed difference of the raw values, as the counter wraps.
      const int64_t elapsed = static_cast<int64_t>(static_cast<uint64_t>(end) - static_cast<uint64_t>(start));
      if (elapsed < 0) throw std::runtime_error("Tick counter wrapped around");
      ticks = elapsed;
    }
  });
  if (unbalanced) throw std::runtime_error("Candidate returned with an unbalanced stack");
  const std::span<const int64_t> times(runTimes);
  return {Score(FastestRepetition(times), frequency, workload.scale), last};
}

}  // namespace strlenbv
