// The workbench as a main window hosts it, apart from any toolkit: it owns the workbench, which lives
// on the view's worker thread, copies the state the window shows at each repaint, and carries what
// the workbench asks of its window over to the window's thread through the view's CallOnGui.
//
// A view derives from it with its worker thread and its way of calling the window thread; the view
// queues commands, which run on the worker one after the other, so input that arrives during a run is
// handled after it while the window keeps painting.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/window/window_presenter.h"
#include "app/window/window_state.h"
#include "app/workbench.h"

namespace strlenbv {

// The candidates' names, as the list shows them.
std::vector<std::string> CandidateNames(const std::vector<CandidateRow>& candidates);

class WindowWorkbench : protected WorkbenchView {
 public:
  explicit WindowWorkbench(std::vector<CandidateRow> candidates);
  ~WindowWorkbench() override;
  WindowWorkbench(const WindowWorkbench&) = delete;
  WindowWorkbench& operator=(const WindowWorkbench&) = delete;

  // The radio list; fixed for the life of the workbench, so the window thread may read it.
  const std::vector<CandidateRow>& Candidates() const { return candidates_; }
  std::vector<std::string> CandidateNames() const { return strlenbv::CandidateNames(candidates_); }

  // Runs `task` on the worker after everything queued before it.
  virtual void Post(std::function<void(Workbench&)> task) = 0;
  // Runs `command` there as a click runs it: an error it does not catch goes to the error box.
  void Queue(std::function<void(Workbench&)> command);
  // One of the small commands (Clear, Clean, a choice in the list, the check box), queued.
  void Queue(const SmallCommand& command);
  // A run: the run of `button` (nullopt: the command line's), its lines noted first so that a Clear
  // clicked during the run keeps them; `ended` runs on the worker behind the run's last state.
  void QueueRun(std::optional<size_t> button, std::function<void()> ended);
  // Asks the run in progress to stop at its next candidate boundary; safe from any thread.
  void RequestStop() { workbench_->RequestStop(); }

  // From the worker: runs `call` on the window thread and waits for it; an exception it throws is
  // thrown on here.
  virtual void CallOnGui(const std::function<void()>& call) = 0;

  // The newest state copy (window thread).
  std::shared_ptr<const WindowState> TakeState();
  // True when the newest copy has been taken.
  bool StateTaken();

  // What the window shows for the worker, run on the window thread and returning when the box closes.
  std::function<void(const std::string& caption, const std::string& text)> showMessageBox;
  std::function<void(const std::string& text)> showError;
  // The rest of what the workbench asks of its window, run on the window thread as well.
  std::function<void(std::vector<int> points)> setTabStops;
  std::function<void()> prepareUnattendedRun;
  std::function<void(int exitCode)> endProgram;

 protected:
  Workbench& TheWorkbench() { return *workbench_; }
  // Copies the state for the window; the first copy since the last TakeState calls StateReady.
  void Publish();
  // A new copy is ready (worker thread): the view tells its window.
  virtual void StateReady() = 0;

  // WorkbenchView, called by the workbench on the worker thread.
  void Repaint() override { Publish(); }
  void ShowRunning() override { Publish(); }
  void ShowProgress(const RunProgress& /*progress*/) override { Publish(); }
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ScrollReportToTop() override;
  void SetTabStops(std::span<const int> points) override;
  void PrepareUnattendedRun() override;
  void EndProgram(int exitCode) override;

 private:
  // Runs `hook` on the window thread when the window has set it.
  template <class Hook, class... Args>
  void OnGui(const Hook& hook, Args... args) {
    CallOnGui([&] {
      if (hook) hook(args...);
    });
  }

  const std::vector<CandidateRow> candidates_;
  std::unique_ptr<Workbench> workbench_;  // touched by the worker thread only, once it runs
  int scrollsToTop_ = 0;                  // worker thread
  // The report's lines as the run in progress found them (worker thread): a Clear clicked during the
  // run removes these and keeps the run's own.
  std::vector<std::string> linesBeforeRun_;

  std::mutex stateMutex_;
  std::shared_ptr<const WindowState> state_;
  bool statePending_ = false;
};

}  // namespace strlenbv
