// The harness floor inside the tool: the scores of a candidate that returns at once, through the
// sub-benchmarks the workbench runs (RunSubBenchmark with the system counter and the generator reset
// for workload 1, as RunSubBench1 does). Compare with strlenbv-bench-floor-standalone.
#include <array>
#include <cstdio>

#include "benchmark/score.h"
#include "benchmark/sub_benchmark.h"

extern "C" uint32_t STRLENBV_CANDIDATE_CC ReturnAtOnce(const char*);

int main() {
  using namespace strlenbv;
  HighResolutionCounter& counter = SystemCounter();
  int64_t frequency = 0;
  if (!counter.QueryFrequency(frequency)) {
    std::fprintf(stderr, "error: QueryPerformanceFrequency failed\n");
    return 1;
  }
  std::array<int64_t, RepeatCount> runTimes{};
  uint32_t state = 0;
  const double s1 = RunSubBenchmark(ReturnAtOnce, Workload1(), counter, frequency, runTimes, state).score;
  const double t1 = static_cast<double>(FastestRepetition(runTimes));
  const double s2 = RunSubBenchmark(ReturnAtOnce, Workload2(), counter, frequency, runTimes, state).score;
  const double t2 = static_cast<double>(FastestRepetition(runTimes));
  const double perNs = 1e9 / static_cast<double>(frequency);
  std::printf("tool\tSubBench1 %.0f (%.3f ns/call)\tSubBench2 %.0f (%.3f ns/call)\tBench %.0f\n", s1,
              t1 * perNs / SubBench1Calls, s2, t2 * perNs / SubBench2Calls, s1 + s2);
  return 0;
}
