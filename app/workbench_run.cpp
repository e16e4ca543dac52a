// Workbench::Run, the one entry of the front ends, and the contract audit.
#include <numeric>
#include <stdexcept>

#include "app/workbench.h"
#include "validation/isolated_audit.h"

namespace strlenbv {

bool Workbench::Run(const RunRequest& request) {
  // The rows of a command that has no "... All" routine of its own: with `all`, every row in list order.
  std::vector<int> positions = request.positions;
  if (request.all) {
    positions.resize(candidates_.size());
    std::iota(positions.begin(), positions.end(), 0);
  }
  const int count = static_cast<int>(positions.size());
  // The chosen rows one after the other as one run, each as its button runs the selected one. A stop
  // ends the run before its next row; a lone validation it ends at its next test boundary.
  const auto each = [&](RunKind command, const std::function<void()>& one) {
    const RunScope scope(run_, command, count, command == RunKind::Validate && count == 1);
    for (int position : positions) {
      if (StopRequested()) return;
      SetItemIndex(position);
      run_.Starting(SelectedName());
      one();
      run_.Finished();
    }
  };
  switch (request.command) {
    case RunKind::Validate:
      return RunCommand([&] {
        // A failure message shown as its test fails is shown by this thread's tests alone.
        const int jobs = ShowErrorDialog() ? 1 : request.jobs;
        if (request.all) {
          ValidateAll(jobs);
        } else if (jobs != 1 && count > 1) {
          ValidateInParallel(positions, jobs);
        } else {
          // A lone row gains nothing from a worker, and on this thread its tests report how far they are.
          each(RunKind::Validate, [this] { ValidateButtonClick(); });
        }
      });
    case RunKind::Bench: {
      if (request.all) return RunCommand([this] { RunAllBenchmarksButtonClick(); });
      if (request.rounds > 0)
        return RunCommand([&] { BenchmarkRounds(positions, request.rounds, request.seed); });
      // An error of one row's ranking or spreads is shown, and the next row is benchmarked.
      bool completed = true;
      each(RunKind::Bench, [&] { completed = RunCommand([this] { BenchmarkButtonClick(); }) && completed; });
      return completed;
    }
    case RunKind::BenchTest:
      return RunCommand([this] { BenchTestButtonClick(); });
    case RunKind::AlignCheck:
      return RunCommand([this] { AlignCheckButtonClick(); });
    case RunKind::Audit:
      return RunCommand([&] { each(RunKind::Audit, [this] { AuditSelected(); }); });
    case RunKind::Sweep:
      Sweeps.clear();
      return RunCommand([&] { Sweeps = SweepRows(positions, request.sweep, request.kernels); });
  }
  throw std::logic_error("no such run command");
}

RunRequest Workbench::ButtonRequest(RunKind command, bool all) const {
  RunRequest request{command, all, {}, 1};
  if (all) {
    request.jobs = ValidationJobs;
  } else {
    request.positions = {itemIndex_};
  }
  return request;
}

void Workbench::AuditSelected() {
  if (AddedNotRunLine(CandidateRun::Audit)) return;
  CandidateOutcome outcome = SelectedOutcome(CandidateRun::Audit);
  outcome.deviations = AuditWithinLimits(SelectedRow(), Limits, UnresponsiveAction(outcome.name));
  outcome.failed = !outcome.deviations.empty();
  AddOutcome(outcome);
}

}  // namespace strlenbv
