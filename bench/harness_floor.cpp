// The harness floor inside the tool: the scores of a candidate that returns at once, through the
// sub-benchmarks the workbench runs (RunSubBenchmark with the system counter and the generator reset
// for workload 1, as RunSubBench1 does). Compare with strlenbv-bench-floor-standalone.
//   strlenbv-bench-floor            the routine built into the program ("tool")
//   strlenbv-bench-floor LIBRARY    ReturnAtOnceC loaded from LIBRARY as a user's routine ("loaded")
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "benchmark/batch_placement.h"
#include "benchmark/score.h"
#include "benchmark/sub_benchmark.h"
#include "candidates/call_convention.h"

#include "platform/shared_library.h"

extern "C" uint32_t STRLENBV_CANDIDATE_CC ReturnAtOnce(const char*);

int main(int argc, char** argv) {
  using namespace strlenbv;
  TStrLenFunction routine = ReturnAtOnce;
  const char* name = "tool";
  SharedLibrary library;
  std::unique_ptr<CConventionMark> convention;
  if (argc > 1) {
    std::string error;
    const void* loaded = nullptr;
    if (library.Open(argv[1], error)) loaded = library.Find("ReturnAtOnceC", error);
    if (loaded == nullptr) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 1;
    }
    routine = reinterpret_cast<TStrLenFunction>(const_cast<void*>(loaded));
    convention = std::make_unique<CConventionMark>(routine);
    name = "loaded";
  }
  HighResolutionCounter& counter = SystemCounter();
  int64_t frequency = 0;
  if (!counter.QueryFrequency(frequency)) {
    std::fprintf(stderr, "error: QueryPerformanceFrequency failed\n");
    return 1;
  }
  std::array<int64_t, RepeatCount> runTimes{};
  uint32_t state = 0;
  const double s1 = RunSubBenchmark(routine, Workload1(), counter, frequency, runTimes, state).score;
  const double t1 = static_cast<double>(FastestRepetition(runTimes));
  const double s2 = RunSubBenchmark(routine, Workload2(), counter, frequency, runTimes, state).score;
  const double t2 = static_cast<double>(FastestRepetition(runTimes));
  const double perNs = 1e9 / static_cast<double>(frequency);
  const bool copied = TimedBatchFor(routine, ConventionOf(routine)).copied;
  std::printf("%s\tSubBench1 %.0f (%.3f ns/call)\tSubBench2 %.0f (%.3f ns/call)\tBench %.0f\t%s\n", name, s1,
              t1 * perNs / SubBench1Calls, s2, t2 * perNs / SubBench2Calls, s1 + s2,
              copied ? "batch copied near the routine" : "the program's batch");
  return 0;
}
