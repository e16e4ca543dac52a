// Workbench::Run, the one entry of the front ends, and the contract audit.
#include "app/workbench.h"
#include "validation/isolated_audit.h"

namespace strlenbv {

bool Workbench::Run(const RunRequest& request) {
  const std::vector<int>& positions = request.positions;
  const int count = static_cast<int>(positions.size());
  // The chosen rows one after the other as one run, each as its button runs the selected one.
  const auto each = [&](RunKind command, const std::function<void()>& one) {
    const RunScope scope(run_, command, count);
    for (int position : positions) {
      SetItemIndex(position);
      run_.Starting(SelectedName());
      one();
      run_.Finished();
    }
  };
  switch (request.command) {
    case RunKind::Validate:
      return RunCommand([&] {
        if (request.all) {
          ValidateAll(request.jobs);
        } else if (request.jobs != 1) {
          ValidateInParallel(positions, request.jobs);
        } else {
          each(RunKind::Validate, [this] { ValidateButtonClick(); });
        }
      });
    case RunKind::Bench: {
      if (request.all) return RunCommand([this] { RunAllBenchmarksButtonClick(); });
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
      return RunCommand([&] {
        if (!request.all) {
          each(RunKind::Audit, [this] { AuditSelected(); });
          return;
        }
        std::vector<int> rows(candidates_.size());
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
        Run({RunKind::Audit, false, rows, request.jobs});
      });
    case RunKind::Sweep:
      break;
  }
  throw std::invalid_argument("this command is not run over the rows alone");
}

void Workbench::AuditSelected() {
  CandidateOutcome outcome = SelectedOutcome(CandidateRun::Audit);
  outcome.deviations = AuditWithinLimits(StrLenFunction, Limits);
  outcome.failed = !outcome.deviations.empty();
  AddOutcome(outcome);
}

}  // namespace strlenbv
