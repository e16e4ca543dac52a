#include "app/window/window_workbench.h"

#include <unordered_map>

namespace strlenbv {
namespace {

// Deletes from `report` one line for each of `earlier`: what is left are the lines added since.
void RemoveEarlierLines(ReportLines& report, const std::vector<std::string>& earlier) {
  std::unordered_map<std::string, int> left;
  for (const std::string& line : earlier) ++left[line];
  for (int i = report.Count() - 1; i >= 0; --i) {
    const auto it = left.find(report[i]);
    if (it != left.end() && it->second > 0) {
      --it->second;
      report.Delete(i);
    }
  }
}

}  // namespace

WindowWorkbench::WindowWorkbench(std::vector<CandidateRow> candidates) : candidates_(std::move(candidates)) {
  workbench_ = std::make_unique<Workbench>(static_cast<WorkbenchView&>(*this), candidates_);
  // Validate All and /V on one worker thread per processor the process may use, as the terminal's.
  workbench_->ValidationJobs = 0;
  state_ = std::make_shared<const WindowState>(WindowState::Of(*workbench_, 0));
}

WindowWorkbench::~WindowWorkbench() = default;

std::vector<std::string> CandidateNames(const std::vector<CandidateRow>& candidates) {
  std::vector<std::string> names;
  for (const CandidateRow& row : candidates) names.emplace_back(row.name);
  return names;
}

void WindowWorkbench::Queue(std::function<void(Workbench&)> command) {
  Post([command = std::move(command)](Workbench& workbench) {
    workbench.RunCommand([&] { command(workbench); });
  });
}

void WindowWorkbench::Queue(const SmallCommand& command) {
  switch (command.kind) {
    case SmallCommand::Kind::kClear:
      Queue([](Workbench& workbench) { workbench.ClearButtonClick(); });
      return;
    case SmallCommand::Kind::kClearBeforeRun:
      Queue([this](Workbench& workbench) { RemoveEarlierLines(workbench.ReportRichEdit, linesBeforeRun_); });
      return;
    case SmallCommand::Kind::kClean:
      Queue([](Workbench& workbench) { workbench.CleanButtonClick(); });
      return;
    case SmallCommand::Kind::kSelect:
      Queue([index = command.value](Workbench& workbench) { workbench.SetItemIndex(index); });
      return;
    case SmallCommand::Kind::kErrorDialog:
      Queue([checked = command.value != 0](Workbench& workbench) {
        workbench.ShowErrorDialogCheckBox.checked = checked;
      });
      return;
  }
}

void WindowWorkbench::QueueRun(std::optional<size_t> button, std::function<void()> ended) {
  Post([this](Workbench& workbench) { linesBeforeRun_ = workbench.ReportRichEdit.Lines(); });
  if (button && *button < kWindowButtons.size() && kWindowButtons[*button].startsRun) {
    // The request is made on the worker, where the selection of an earlier click has arrived.
    Queue([run = kWindowButtons[*button].run, all = kWindowButtons[*button].all](Workbench& workbench) {
      workbench.Run(workbench.ButtonRequest(run, all));
    });
  } else {
    Queue([](Workbench& workbench) { workbench.HandleCommandLine(); });
  }
  // Behind the command's last state, so the window has shown that state when the run ends.
  Post([ended = std::move(ended)](Workbench&) { ended(); });
}

std::shared_ptr<const WindowState> WindowWorkbench::TakeState() {
  std::lock_guard lock(stateMutex_);
  statePending_ = false;
  return state_;
}

bool WindowWorkbench::StateTaken() {
  std::lock_guard lock(stateMutex_);
  return !statePending_;
}

void WindowWorkbench::Publish() {
  auto state = std::make_shared<const WindowState>(WindowState::Of(*workbench_, scrollsToTop_));
  bool notify = false;
  {
    std::lock_guard lock(stateMutex_);
    state_ = std::move(state);
    notify = !statePending_;
    statePending_ = true;
  }
  if (notify) StateReady();
}

void WindowWorkbench::ShowMessageBox(const std::string& caption, const std::string& text) {
  // The box shows the state of the moment it opens.
  Publish();
  OnGui(showMessageBox, caption, text);
}

void WindowWorkbench::ShowError(const std::string& text) {
  Publish();
  try {
    OnGui(showError, text);
  } catch (...) {
    // An error box that fails to show has nothing left to report to.
  }
}

void WindowWorkbench::ScrollReportToTop() {
  ++scrollsToTop_;
  Publish();
}

void WindowWorkbench::SetTabStops(std::span<const int> points) {
  OnGui(setTabStops, std::vector<int>(points.begin(), points.end()));
}

void WindowWorkbench::PrepareUnattendedRun() {
  Publish();
  OnGui(prepareUnattendedRun);
}

void WindowWorkbench::EndProgram(int exitCode) {
  Publish();
  OnGui(endProgram, exitCode);
}

}  // namespace strlenbv
