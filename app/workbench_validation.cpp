// The validation runs: Validate (the selected candidate) and Validate All (every row in order).
#include <chrono>

#include "app/workbench.h"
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

bool Workbench::ValidateSelected() {
  CandidateOutcome outcome = SelectedOutcome(CandidateRun::Validation);
  CandidateNotes notes;
  bool completed = true;
  try {
    // The tests run within the run's limits (a time limit, a child process).
    outcome.failed = !ValidateWithinLimits(SelectedRow(), *this, Limits,
                                           NotingListener(notes, UnresponsiveAction(outcome.name)));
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
  if (ValidateSelected()) view_.Repaint();
}

void Workbench::ValidateAllButtonClick() {
  const auto start = std::chrono::steady_clock::now();
  {
    RunningCaption running(ValidateAllButton, view_);
    ForgetStopRequest();
    for (int i = 0; i < static_cast<int>(candidates_.size()); ++i) {
      if (StopRequested()) return;
      SetItemIndex(i);
      if (ValidateSelected()) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        RunTimeEdit.text = FormatElapsed(formats_, elapsed.count());
      }
      view_.Repaint();
    }
  }
  AppendValidationRunLog();
}

}  // namespace strlenbv
