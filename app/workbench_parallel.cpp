// Validate and Validate All on worker threads: the same lines, in the same order, as the runs of
// workbench_validation.cpp make for correct candidates.
#include <chrono>
#include <numeric>

#include "app/isolated_validation.h"
#include "app/workbench.h"
#include "candidates/random_state.h"
#include "validation/parallel_validation.h"

namespace strlenbv {
namespace {

std::vector<TStrLenFunction> EntriesAt(const std::vector<CandidateRow>& rows,
                                       const std::vector<int>& positions) {
  std::vector<TStrLenFunction> entries;
  entries.reserve(positions.size());
  for (int position : positions) entries.push_back(rows.at(static_cast<size_t>(position)).entry);
  return entries;
}

// A worker's validation of one candidate: as in the one-thread runs, within the run's limits.
CandidateValidation WithinLimits(CandidateLimits limits) {
  return
      [limits](TStrLenFunction candidate, ValidationReporter& reporter, std::vector<std::string>& notices) {
        return ValidateWithinLimits(candidate, reporter, limits,
                                    [&notices](const std::string& what) { notices.push_back(what); });
      };
}

}  // namespace

void Workbench::ValidateInParallel(const std::vector<int>& positions, int jobs) {
  RunningCaption running(ValidateButton, view_);
  ForgetStopRequest();
  ParallelValidation validation(EntriesAt(candidates_, positions), RandomState,
                                WorkerCount(jobs, positions.size()), AllValidationTests(),
                                WithinLimits(Limits));
  for (size_t k = 0; k < positions.size(); ++k) {
    if (StopRequested()) {
      // The workers finish the candidates under way; the next run starts where this one ended.
      RandomState = validation.StartState(k);
      return;
    }
    const ValidationOutcome outcome = validation.Outcome(k);
    SetItemIndex(positions[k]);
    for (const std::string& what : validation.Notices(k)) {
      if (onCandidateNotice) onCandidateNotice(SelectedName(), what);
    }
    AddValidationLine(SelectedName(), SelectedAlignmentDigit(), outcome == ValidationOutcome::Passed);
    view_.Repaint();
  }
  RandomState = validation.StartState(positions.size());
}

void Workbench::ValidateAllInParallel(int jobs) {
  const auto start = std::chrono::steady_clock::now();
  {
    RunningCaption running(ValidateAllButton, view_);
    ForgetStopRequest();
    std::vector<int> positions(candidates_.size());
    std::iota(positions.begin(), positions.end(), 0);
    ParallelValidation validation(EntriesAt(candidates_, positions), RandomState,
                                  WorkerCount(jobs, positions.size()), AllValidationTests(),
                                  WithinLimits(Limits));
    for (int i : positions) {
      if (StopRequested()) {
        RandomState = validation.StartState(static_cast<size_t>(i));
        return;
      }
      const ValidationOutcome outcome = validation.Outcome(static_cast<size_t>(i));
      SetItemIndex(i);
      for (const std::string& what : validation.Notices(static_cast<size_t>(i))) {
        if (onCandidateNotice) onCandidateNotice(SelectedName(), what);
      }
      AddValidationLine(SelectedName(), SelectedAlignmentDigit(), outcome == ValidationOutcome::Passed);
      // As in the one-thread run, a candidate whose fault left its tests does not update the time.
      if (outcome != ValidationOutcome::FailedByException) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        RunTimeEdit.text = FormatElapsed(formats_, elapsed.count());
      }
      view_.Repaint();
    }
    RandomState = validation.StartState(positions.size());
  }
  AppendValidationRunLog();
}

}  // namespace strlenbv
