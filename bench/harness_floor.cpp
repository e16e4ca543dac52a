// The harness floor inside the tool: the scores of a candidate that returns at once, through the
// workbench's sub-benchmarks with the system counter. Compare with strlenbv-bench-floor-standalone.
#include <cstdio>

#include "app/workbench.h"
#include "benchmark/score.h"
#include "tests/support/quiet_view.h"

extern "C" uint32_t STRLENBV_CANDIDATE_CC ReturnAtOnce(const char*);

namespace {

using strlenbv::testing_support::QuietView;

}  // namespace

int main() {
  using namespace strlenbv;
  QuietView view;
  Workbench workbench(view, {{0, "ReturnAtOnce", ReturnAtOnce}});
  workbench.FormCreate();
  const double s1 = workbench.RunSubBench1();
  const double t1 = static_cast<double>(FastestRepetition(workbench.RunTimes));
  const double s2 = workbench.RunSubBench2();
  const double t2 = static_cast<double>(FastestRepetition(workbench.RunTimes));
  const double perNs = 1e9 / static_cast<double>(workbench.CounterFrequency);
  std::printf("tool\tSubBench1 %.0f (%.3f ns/call)\tSubBench2 %.0f (%.3f ns/call)\tBench %.0f\n", s1,
              t1 * perNs / SubBench1Calls, s2, t2 * perNs / SubBench2Calls, s1 + s2);
  return 0;
}
