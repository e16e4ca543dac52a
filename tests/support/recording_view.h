// A view that records what the workbench asked of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/workbench_view.h"

namespace strlenbv::testing_support {

class RecordingView : public WorkbenchView {
 public:
  void Repaint() override {
    ++repaints;
    if (onRepaint) onRepaint();
  }
  void ShowRunning() override {
    if (onShowRunning) onShowRunning();
  }
  void ReportLineAdded(const std::string& line) override {
    added.push_back(line);
    if (onAdded) onAdded();
  }
  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    messages.push_back(caption + ": " + text);
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ScrollReportToTop() override { ++scrollsToTop; }
  void SetTabStops(std::span<const int> points) override { tabStops.assign(points.begin(), points.end()); }
  void PostCommandLineMessage() override { ++commandLineMessages; }
  void PrepareUnattendedRun() override { ++unattendedRuns; }
  void EndProgram(int exitCode) override { endedWith = exitCode; }

  int repaints = 0;
  int scrollsToTop = 0;
  int commandLineMessages = 0;
  int unattendedRuns = 0;
  int endedWith = -1;
  std::vector<int> tabStops;
  std::vector<std::string> added, messages, errors;
  std::function<void()> onRepaint, onAdded, onShowRunning;
};

}  // namespace strlenbv::testing_support
