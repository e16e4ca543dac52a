// How far a run is: the count of work done that the run driver reports, and its texts.
#pragma once

#include <string>

namespace strlenbv {

// The commands a run can be.
enum class RunKind { Validate, Bench, BenchTest, AlignCheck, Sweep, Audit };

struct RunProgress {
  RunKind command = RunKind::Validate;
  int total = 0;  // the candidate steps of the run (Bench Test: its 2 × (n + 1) benchmarks); 0: no run
  int done = 0;   // the steps finished
  // The candidate under way; on worker threads the next in list order, the one the lines wait for.
  std::string current;
  // Inside the candidate under way, where the run takes one candidate at a time:
  int test = 0;         // the validation test under way, 1 to 17; 0 before the first
  int testPercent = 0;  // how far that test is
  int repetition = 0;   // a benchmark's timed repetitions done, both workloads counted
  int repetitions = 0;  // of that many; 0 outside a benchmark
  // A sweep counts the points it measured, of all candidates and rounds.
  long long points = 0, pointsTotal = 0;
  double seconds = 0;  // since the run began, on a monotonic clock
  // The run is over; the counts are where it ended (a stopped run's last).
  bool ended = false;

  bool Going() const { return total > 0 && !ended; }
};

// The window's status line: "candidate 37 of 133, about 16 min left" for a run over many candidates,
// "test 11 of 17, 40 %" inside a validation, "repetition 5 of 44" inside a benchmark; the time left
// at the pace of the steps finished (none before the first has finished). Empty when no run goes.
std::string RunProgressText(const RunProgress& progress);

// Inside a validation that reports its tests: "test 11 of 17, 40 %"; empty otherwise. The window's
// status line and the terminal's progress line both show it so.
std::string TestProgressText(const RunProgress& progress);

// While a stop is asked for: "Stopping after the current candidate", or inside a lone validation
// "Stopping after the current test".
std::string StoppingText(const RunProgress& progress);
// What a stopped run did, from its last progress: "Stopped after 12 of 133 candidates", or for a lone
// validation "Stopped after test 11 of 17".
std::string StoppedRunText(const RunProgress& last);

// "about 14 min left", "about 1 min left", "less than a minute left".
std::string TimeLeftText(double seconds);

}  // namespace strlenbv
