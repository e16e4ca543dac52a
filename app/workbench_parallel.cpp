// Validate and Validate All on worker threads: the same lines, in the same order, as the runs of
// workbench_validation.cpp make for correct candidates.
#include <algorithm>
#include <chrono>
#include <numeric>

#include "app/workbench.h"
#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "validation/isolated_validation.h"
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

std::vector<CandidateRow> RowsAt(const std::vector<CandidateRow>& rows, const std::vector<int>& positions) {
  std::vector<CandidateRow> at;
  at.reserve(positions.size());
  for (int position : positions) at.push_back(rows.at(static_cast<size_t>(position)));
  return at;
}

// The rows whose routine is not one of the tool's own: a loaded routine may take the process's fault
// handlers, so it is validated beside no other candidate.
std::vector<bool> LoadedAt(const std::vector<CandidateRow>& rows, const std::vector<int>& positions) {
  std::vector<bool> loaded;
  loaded.reserve(positions.size());
  for (int position : positions)
    loaded.push_back(rows.at(static_cast<size_t>(position)).source != RowSource::kBuiltIn);
  return loaded;
}

}  // namespace

// A worker's validation of one candidate: as in the one-thread runs, within the run's limits; what it
// has to tell waits for its turn in list order, but for the unresponsive action, which cannot wait.
CandidateValidation Workbench::WithinLimits(const std::vector<int>& positions) const {
  std::vector<std::function<void()>> unresponsive;
  for (int position : positions)
    unresponsive.push_back(UnresponsiveAction(candidates_.at(static_cast<size_t>(position)).name));
  // The k-th candidate is the routine of the k-th row.
  return [limits = Limits, unresponsive, rows = RowsAt(candidates_, positions)](
             size_t k, TStrLenFunction, ValidationReporter& reporter, CandidateNotes& notes) {
    return ValidateWithinLimits(rows.at(k), reporter, limits, NotingListener(notes, unresponsive.at(k)));
  };
}

void Workbench::AddParallelOutcome(const ParallelValidation& validation, size_t k,
                                   ValidationOutcome verdict) {
  CandidateOutcome outcome = SelectedOutcome(CandidateRun::Validation);
  outcome.failed = verdict != ValidationOutcome::Passed;
  const CandidateNotes& notes = validation.Notes(k);
  outcome.notices = notes.notices;
  if (outcome.failed) outcome.failure = notes.firstFailure;
  AddOutcome(outcome);
}

void Workbench::ValidateInParallel(const std::vector<int>& positions, int jobs) {
  RunningCaption running(ValidateButton, view_);
  const RunScope scope(run_, RunKind::Validate, static_cast<int>(positions.size()));
  ParallelValidation validation(EntriesAt(candidates_, positions), RandomState,
                                WorkerCount(jobs, positions.size()), AllValidationTests(),
                                WithinLimits(positions), LoadedAt(candidates_, positions));
  // The candidate the lines wait for is the one under way: a stop ends the run after its line.
  for (size_t k = 0; k < positions.size(); ++k) {
    run_.Starting(candidates_.at(static_cast<size_t>(positions[k])).name);
    const ValidationOutcome outcome = validation.Outcome(k);
    SetItemIndex(positions[k]);
    AddParallelOutcome(validation, k, outcome);
    run_.Finished();
    view_.Repaint();
    if (k + 1 < positions.size() && StopRequested()) {
      // The workers finish the candidates under way; the next run starts where this one ended.
      RandomState = validation.StartState(k + 1);
      return;
    }
  }
  RandomState = validation.StartState(positions.size());
}

void Workbench::ValidateAllInParallel(int jobs) {
  const auto start = std::chrono::steady_clock::now();
  {
    RunningCaption running(ValidateAllButton, view_);
    const RunScope scope(run_, RunKind::Validate, static_cast<int>(candidates_.size()));
    std::vector<int> positions(candidates_.size());
    std::iota(positions.begin(), positions.end(), 0);
    ParallelValidation validation(EntriesAt(candidates_, positions), RandomState,
                                  WorkerCount(jobs, positions.size()), AllValidationTests(),
                                  WithinLimits(positions), LoadedAt(candidates_, positions));
    for (int i : positions) {
      run_.Starting(candidates_.at(static_cast<size_t>(i)).name);
      const ValidationOutcome outcome = validation.Outcome(static_cast<size_t>(i));
      SetItemIndex(i);
      AddParallelOutcome(validation, static_cast<size_t>(i), outcome);
      run_.Finished();
      // As in the one-thread run, a candidate whose fault left its tests does not update the time.
      if (outcome != ValidationOutcome::FailedByException) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        RunTimeEdit.text = FormatElapsed(formats_, elapsed.count());
      }
      view_.Repaint();
      if (i + 1 < static_cast<int>(positions.size()) && StopRequested()) {
        RandomState = validation.StartState(static_cast<size_t>(i) + 1);
        return;
      }
    }
    RandomState = validation.StartState(positions.size());
  }
  AppendValidationRunLog();
}

}  // namespace strlenbv
