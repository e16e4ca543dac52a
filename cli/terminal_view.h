// The terminal's view of the workbench: report lines to stdout, progress and errors to stderr.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "app/workbench_view.h"

namespace strlenbv {

class TerminalView : public WorkbenchView {
 public:
  TerminalView();
  void Repaint() override {
    if (onRepaint) onRepaint();
  }
  void ReportLineAdded(const std::string& line) override;
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  void ShowError(const std::string& text) override;

  // Progress of a long command: shown on stderr only when it is a terminal, never on stdout.
  void StartProgress(int total);
  void Progress(int done, const std::string& current);
  void EndProgress();

  // Runs at each repaint of a run (the terminal shows its progress there); set by ProgressScope.
  std::function<void()> onRepaint;

 private:
  bool progressShown_;
  bool progressLineOpen_ = false;
  int total_ = 0;
  std::chrono::steady_clock::time_point start_;
};

// A command's progress: started with its total, redrawn by `onRepaint` (if any) at each repaint of
// the run, and ended, hook and line both gone, when the scope ends, also through an error.
class ProgressScope {
 public:
  ProgressScope(TerminalView& view, int total, std::function<void()> onRepaint = nullptr);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  TerminalView& view_;
};

}  // namespace strlenbv
