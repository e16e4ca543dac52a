// The terminal's view of the workbench: report lines to stdout, progress and errors to stderr.
#pragma once

#include <cstdio>
#include <string>

#include "app/run_progress.h"
#include "app/workbench_view.h"

namespace strlenbv {

class TerminalView : public WorkbenchView {
 public:
  TerminalView();
  // Progress and notes go to `errors`, and the progress line is drawn when `terminal` says so.
  TerminalView(std::FILE* errors, bool terminal);
  void ReportLineAdded(const std::string& line) override;
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  void ShowError(const std::string& text) override;
  // The run's progress as one line on stderr (ProgressLine), drawn only when stderr is a terminal and
  // never on stdout. A run's end takes it away.
  void ShowProgress(const RunProgress& progress) override;
  // A line of text on stderr, above the progress line, which the run draws again.
  void Note(const std::string& text);
  // The units the progress counts a sweep's points in: the count of a whole sweep need not fit an
  // int, its line's numbers do.
  static long long PointUnit(long long total);

 private:
  // The one place that takes the progress line off the terminal.
  void ClearProgressLine();

  std::FILE* errors_;
  bool progressShown_;
  bool progressLineOpen_ = false;
};

// The progress line of a run that goes: "[12/133] StrLen_RTL  (about 3:05 left)" over the candidate
// steps, a sweep's over its points; inside a validation that reports its tests also the test under way,
// "[0/1] StrLen_RTL  test 8 of 17, 40 %  (about --:-- left)".
std::string ProgressLine(const RunProgress& progress);

}  // namespace strlenbv
