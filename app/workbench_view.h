// What the workbench asks of the window that shows it: the Qt main window, the terminal, or a test.
#pragma once

#include <string>

namespace strlenbv {

class WorkbenchView {
 public:
  virtual ~WorkbenchView() = default;
  // Show pending changes of the workbench state now (the synchronous repaint of a run).
  virtual void Repaint() {}
  // A line was added to the report panel.
  virtual void ReportLineAdded(const std::string& /*line*/) {}
  // A modal message box with an OK button only; returns when it is closed.
  virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;
  // The default error box for an error that no command caught; the program goes on.
  virtual void ShowError(const std::string& text) = 0;
  // Benchmark All scrolls the report panel to its top after each candidate.
  virtual void ScrollReportToTop() {}
};

}  // namespace strlenbv
