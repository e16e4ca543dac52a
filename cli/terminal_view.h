// The terminal's view of the workbench: report lines to stdout, progress and errors to stderr.
#pragma once

#include <string>

#include "app/run_progress.h"
#include "app/workbench_view.h"

namespace strlenbv {

class TerminalView : public WorkbenchView {
 public:
  TerminalView();
  void ReportLineAdded(const std::string& line) override;
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  void ShowError(const std::string& text) override;
  // The run's progress as one line on stderr, drawn only when stderr is a terminal and never on
  // stdout: "[12/133] StrLen_RTL  (about 3:05 left)". A run's end takes it away.
  void ShowProgress(const RunProgress& progress) override;
  // A line of text on stderr, above the progress line, which the run draws again.
  void Note(const std::string& text);
  // The units the progress counts a sweep's points in: the count of a whole sweep need not fit an
  // int, its line's numbers do.
  static long long PointUnit(long long total);

 private:
  // The one place that takes the progress line off the terminal.
  void ClearProgressLine();

  bool progressShown_;
  bool progressLineOpen_ = false;
};

}  // namespace strlenbv
