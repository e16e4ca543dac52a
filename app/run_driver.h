// The one road of every run over candidates: which rows in which order, the count of work done that
// the view shows, and the request to stop. The workbench's runs, and through Workbench::Run the
// terminal's commands, the window's buttons and the unattended switches, all count their work here.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/run_progress.h"
#include "app/workbench_view.h"
#include "benchmark/sweep.h"
#include "candidates/strlen_function.h"
#include "validation/test_progress.h"

namespace strlenbv {

// A routine of the tool's own that a sweep times beside the rows: a name and the routine.
struct SweepKernel {
  std::string name;
  TStrLenFunction function;
};

// What a front end asks to run: a command over every row in list order (the window's "... All"
// buttons) or over the rows at `positions` in turn.
struct RunRequest {
  RunKind command = RunKind::Validate;
  bool all = false;
  std::vector<int> positions;
  int jobs = 1;  // validation's worker threads; 0: one per processor the process may run on
  // A benchmark of the rows at `positions` in this many interleaved rounds, in the orders of `seed`
  // (Workbench::BenchmarkRounds); 0: each row once, as its button does.
  int rounds = 0;
  uint64_t seed = 0;
  // A sweep of the rows at `positions` with these settings, then of the tool's own `kernels` in the
  // same rounds (Workbench::Sweeps holds the results).
  SweepSettings sweep{};
  std::vector<SweepKernel> kernels{};
};

class RunDriver : public TestProgress {
 public:
  explicit RunDriver(WorkbenchView& view) : view_(view) {}

  // A run of `total` candidate steps begins and forgets a stop requested before it. A run begun
  // inside another (Bench Test's benchmarks) counts nothing of its own: the outer run counts.
  // `stopsBetweenTests`: a stop ends the candidate's validation at its next test boundary, not only
  // the run at its next candidate.
  void Begin(RunKind command, int total, bool stopsBetweenTests = false);
  void End();
  // The candidate `name` is under way (on workers: the one the lines wait for).
  void Starting(const std::string& name);
  // One more step finished.
  void Finished();
  // A benchmark's timed repetition `done` of `of` is over.
  void RepetitionDone(int done, int of);
  // A sweep measured `points` of its `total` points.
  void PointsMeasured(long long points, long long total);

  // From any thread: the run under way ends at its next candidate boundary.
  void RequestStop() { stop_ = true; }
  bool StopRequested() const { return stop_; }

  const RunProgress& Progress() const { return progress_; }

  // TestProgress: the validation under way, in this thread.
  void TestAdvanced(int number, long long done, long long total) override;
  bool StopBeforeTest(int number) override;

 private:
  bool Outermost() const { return depth_ == 1; }
  // Tells the view; inside a candidate at most every tenth of a second unless `now`.
  void Show(bool now);

  WorkbenchView& view_;
  RunProgress progress_;
  int depth_ = 0;
  bool stopsBetweenTests_ = false;
  std::atomic<bool> stop_{false};
  std::chrono::steady_clock::time_point start_, shown_;
};

// Begins a run for the life of the scope and ends it on every exit.
class RunScope {
 public:
  RunScope(RunDriver& driver, RunKind command, int total, bool stopsBetweenTests = false) : driver_(driver) {
    driver_.Begin(command, total, stopsBetweenTests);
  }
  ~RunScope() { driver_.End(); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  RunDriver& driver_;
};

}  // namespace strlenbv
