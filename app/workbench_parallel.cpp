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

// The positions whose routine can run here: the others are never handed to a worker.
std::vector<int> RunnableAt(const std::vector<CandidateRow>& rows, const std::vector<int>& positions) {
  std::vector<int> runnable;
  for (int position : positions)
    if (Runnable(rows.at(static_cast<size_t>(position)))) runnable.push_back(position);
  return runnable;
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
  ValidateOnWorkers(positions, jobs, ValidateButton, false);
}

void Workbench::ValidateAllInParallel(int jobs) {
  std::vector<int> positions(candidates_.size());
  std::iota(positions.begin(), positions.end(), 0);
  if (ValidateOnWorkers(positions, jobs, ValidateAllButton, true)) AppendValidationRunLog();
}

bool Workbench::ValidateOnWorkers(const std::vector<int>& positions, int jobs, Button& button,
                                  bool showsElapsed) {
  const auto start = std::chrono::steady_clock::now();
  RunningCaption running(button, view_);
  const RunScope scope(run_, RunKind::Validate, static_cast<int>(positions.size()));
  const std::vector<int> runnable = RunnableAt(candidates_, positions);
  ParallelValidation validation(EntriesAt(candidates_, runnable), RandomState,
                                WorkerCount(jobs, runnable.size()), AllValidationTests(),
                                WithinLimits(runnable), LoadedAt(candidates_, runnable));
  size_t k = 0;  // the place among the runnable positions
  // The candidate the lines wait for is the one under way: a stop ends the run after its line.
  for (size_t p = 0; p < positions.size(); ++p) {
    run_.Starting(candidates_.at(static_cast<size_t>(positions[p])).name);
    SetItemIndex(positions[p]);
    if (!AddedNotRunLine(CandidateRun::Validation)) {
      const ValidationOutcome outcome = validation.Outcome(k);
      AddParallelOutcome(validation, k, outcome);
      ++k;
      // As in the one-thread run, a candidate whose fault left its tests does not update the time.
      if (showsElapsed && outcome != ValidationOutcome::FailedByException) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        RunTimeEdit.text = FormatElapsed(formats_, elapsed.count());
      }
    }
    run_.Finished();
    view_.Repaint();
    if (p + 1 < positions.size() && StopRequested()) {
      // The workers finish the candidates under way; the next run starts where this one ended.
      RandomState = validation.StartState(k);
      return false;
    }
  }
  RandomState = validation.StartState(runnable.size());
  return true;
}

}  // namespace strlenbv
