// The validation runs: Validate (the selected candidate) and Validate All (every row in order).
#include <chrono>

#include "app/workbench.h"
#include "benchmark/benchmark_lines.h"
#include "validation/isolated_validation.h"

namespace strlenbv {

CandidateOutcome Workbench::SelectedOutcome(CandidateRun run) const {
  CandidateOutcome outcome;
  outcome.run = run;
  outcome.index = itemIndex_;
  outcome.name = SelectedName();
  outcome.digit = SelectedAlignmentDigit();
  return outcome;
}

void Workbench::AddOutcome(const CandidateOutcome& outcome) {
  for (CandidateObserver* observer : observers_) observer->OnCandidateOutcome(outcome);
  ReportRichEdit.Add(ReportLine(outcome));
}

std::function<void()> Workbench::UnresponsiveAction(const std::string& name) const {
  if (observers_.empty()) return {};
  return [observers = observers_, name] {
    for (CandidateObserver* observer : observers) observer->OnUnresponsiveCandidate(name);
  };
}

bool Workbench::AddedNotRunLine(CandidateRun run) {
  const CandidateRow& row = candidates_.at(static_cast<size_t>(itemIndex_));
  if (Runnable(row)) return false;
  const std::string why = std::string("needs ") + row.missing;
  ReportRichEdit.Add(run == CandidateRun::Validation || run == CandidateRun::Audit
                         ? row.name + std::string("\t") + SelectedAlignmentDigit() + '\t' + why
                         : NotRunLine(row.name, why));
  return true;
}

bool Workbench::ValidateSelected() {
  if (AddedNotRunLine(CandidateRun::Validation)) return true;
  CandidateOutcome outcome = SelectedOutcome(CandidateRun::Validation);
  CandidateNotes notes;
  bool completed = true;
  CandidateListener listener = NotingListener(notes, UnresponsiveAction(outcome.name));
  listener.progress = &run_;
  try {
    // The tests run within the run's limits (a time limit, a child process).
    outcome.failed = !ValidateWithinLimits(SelectedRow(), *this, Limits, listener);
  } catch (const ValidationStopped&) {
    outcome.stopped = true;
  } catch (...) {
    completed = false;
  }
  outcome.notices = std::move(notes.notices);
  outcome.failure = std::move(notes.firstFailure);
  AddOutcome(outcome);
  return completed;
}

void Workbench::ValidateButtonClick() {
  RunningCaption running(ValidateButton, view_);
  const RunScope scope(run_, RunKind::Validate, 1, true);
  run_.Starting(SelectedName());
  const bool completed = ValidateSelected();
  run_.Finished();
  if (completed) view_.Repaint();
}

void Workbench::ValidateAllButtonClick() {
  ValidateAll(ShowErrorDialogCheckBox.checked ? 1 : ValidationJobs);
}

void Workbench::ValidateAll(int jobs) {
  if (jobs != 1) {
    ValidateAllInParallel(jobs);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  {
    RunningCaption running(ValidateAllButton, view_);
    const RunScope scope(run_, RunKind::Validate, static_cast<int>(candidates_.size()));
    for (int i = 0; i < static_cast<int>(candidates_.size()); ++i) {
      if (StopRequested()) return;
      SetItemIndex(i);
      run_.Starting(SelectedName());
      const bool completed = ValidateSelected();
      run_.Finished();
      if (completed) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        RunTimeEdit.text = FormatElapsed(formats_, elapsed.count());
      }
      view_.Repaint();
    }
  }
  AppendValidationRunLog();
}

}  // namespace strlenbv
