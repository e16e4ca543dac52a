// The validation runs: Validate (the selected candidate) and Validate All (every row in order).
#include <chrono>

#include "app/workbench.h"
#include "validation/isolated_validation.h"

namespace strlenbv {

void Workbench::AddValidationLine(const std::string& name, char digit, bool passed) {
  ReportRichEdit.Add(name + '\t' + digit + '\t' + (passed ? "Passed" : "Failed"));
}

std::function<void()> Workbench::UnresponsiveAction(const std::string& name) const {
  if (!onUnresponsiveCandidate) return {};
  return [action = onUnresponsiveCandidate, name] { action(name); };
}

CandidateListener Workbench::ListenerFor(const std::string& name) {
  return {[this, name](const std::string& what) {
            if (onCandidateNotice) onCandidateNotice(name, what);
          },
          [this, name](const std::string& message) {
            if (onCandidateFailure) onCandidateFailure(name, message);
          },
          UnresponsiveAction(name)};
}

void Workbench::ValidateSelected() {
  const std::string name = SelectedName();
  const char digit = SelectedAlignmentDigit();
  // The tests run within the run's limits (a time limit, a child process).
  const bool passed = ValidateWithinLimits(StrLenFunction, *this, Limits, ListenerFor(name));
  AddValidationLine(name, digit, passed);
}

void Workbench::ValidateButtonClick() {
  RunningCaption running(ValidateButton, view_);
  try {
    ValidateSelected();
    view_.Repaint();
  } catch (...) {
    // A fault thrown on by tests 14 to 17 or by a report's repeated call: the candidate failed.
    AddValidationLine(SelectedName(), SelectedAlignmentDigit(), false);
  }
}

void Workbench::ValidateAllButtonClick() {
  const auto start = std::chrono::steady_clock::now();
  {
    RunningCaption running(ValidateAllButton, view_);
    ForgetStopRequest();
    for (int i = 0; i < static_cast<int>(candidates_.size()); ++i) {
      if (StopRequested()) return;
      SetItemIndex(i);
      try {
        ValidateSelected();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        RunTimeEdit.text = FormatElapsed(formats_, elapsed.count());
        view_.Repaint();
      } catch (...) {
        AddValidationLine(SelectedName(), SelectedAlignmentDigit(), false);
        view_.Repaint();
      }
    }
  }
  AppendValidationRunLog();
}

}  // namespace strlenbv
