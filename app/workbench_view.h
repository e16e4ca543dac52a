// What the workbench asks of the window that shows it: the Qt main window, the terminal, or a test.
#pragma once

#include <span>
#include <string>

namespace strlenbv {

struct RunProgress;

class WorkbenchView {
 public:
  virtual ~WorkbenchView() = default;
  // Show pending changes of the workbench state now (the synchronous repaint of a run).
  virtual void Repaint() {}
  // A run has captioned its button "Running": show it now, since its first step may take long.
  virtual void ShowRunning() {}
  // How far the run is: at its start and end (no run going then), at each candidate, and inside a
  // candidate at most every tenth of a second.
  virtual void ShowProgress(const RunProgress& /*progress*/) {}
  // A line was added to the report panel.
  virtual void ReportLineAdded(const std::string& /*line*/) {}
  // A modal message box with an OK button only; returns when it is closed.
  virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;
  // The default error box for an error that no command caught; the program goes on.
  virtual void ShowError(const std::string& text) = 0;
  // Benchmark All scrolls the report panel to its top after each candidate.
  virtual void ScrollReportToTop() {}
  // Start-up gives the report panel its tab stops, in points from the left edge.
  virtual void SetTabStops(std::span<const int> /*points*/) {}
  // Start-up with command-line parameters: call HandleCommandLine once the window is shown.
  virtual void PostCommandLineMessage() {}
  // Before an unattended run: show the window, paint it while it takes no input, enable it again.
  virtual void PrepareUnattendedRun() {}
  // After an unattended run: end the program with this exit code.
  virtual void EndProgram(int /*exitCode*/) {}
};

}  // namespace strlenbv
