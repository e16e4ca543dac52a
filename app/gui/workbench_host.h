// The worker thread that owns the workbench, and the workbench's view towards the window.
//
// The GUI thread queues commands; they run on the worker one after the other, so input that arrives
// during a run is handled after it while the window keeps painting. At each repaint the worker copies
// the state the window shows; the window takes the newest copy when it gets to it. A message box
// that a command asks for is shown by the GUI thread while the worker waits for it to close.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/gui/workbench_controls.h"
#include "app/workbench.h"

namespace strlenbv {

class WorkbenchHost : public QObject, private WorkbenchView {
  Q_OBJECT

 public:
  explicit WorkbenchHost(std::vector<CandidateRow> candidates, QObject* parent = nullptr);
  // Starts the worker thread; connect to the signals first.
  void Start();
  // Waits for the command that runs (the commands queued after it are dropped), then runs the
  // workbench's FormDestroy.
  ~WorkbenchHost() override;

  // The radio list; fixed for the life of the workbench, so the GUI thread may read it.
  const std::vector<CandidateRow>& Candidates() const { return candidates_; }

  // Runs `task` on the worker thread after everything queued before it.
  void Post(std::function<void(Workbench&)> task);
  // Runs `command` there as a click runs it: an error it does not catch goes to the error box.
  void Queue(std::function<void(Workbench&)> command);
  // Asks the run in progress to stop at its next candidate boundary; safe from the GUI thread.
  void RequestStop() { workbench_->RequestStop(); }
  // True while queued work has not finished.
  bool Busy() const { return pending_.load() > 0; }

  // From the worker thread: runs `call` on the GUI thread and waits for it; an exception it throws
  // is thrown on here.
  void CallOnGui(const std::function<void()>& call);

  // The newest state copy (GUI thread).
  std::shared_ptr<const WorkbenchState> TakeState();
  // True when the newest copy has been taken.
  bool StateTaken();

  // What the window shows on behalf of the worker; both run on the GUI thread and return when the
  // box is closed.
  std::function<void(const std::string& caption, const std::string& text)> showMessageBox;
  std::function<void(const std::string& text)> showError;
  // The rest of what the workbench asks of its window, run on the GUI thread as well.
  std::function<void(std::vector<int> points)> setTabStops;
  std::function<void()> postCommandLineMessage;
  std::function<void()> prepareUnattendedRun;
  std::function<void(int exitCode)> endProgram;

 signals:
  // A new state copy is ready; one signal stands for every copy made before TakeState.
  void StateChanged();
  // Every queued command has run.
  void Idle();

 private:
  // WorkbenchView, called by the workbench on the worker thread.
  void Repaint() override { Publish(); }
  void ShowRunning() override { Publish(); }
  void ShowProgress(const RunProgress& /*progress*/) override { Publish(); }
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ScrollReportToTop() override;
  void SetTabStops(std::span<const int> points) override;
  void PostCommandLineMessage() override;
  void PrepareUnattendedRun() override;
  void EndProgram(int exitCode) override;
  // Runs `hook` on the GUI thread when the window has set it.
  template <class Hook, class... Args>
  void OnGui(const Hook& hook, Args... args) {
    CallOnGui([&] {
      if (hook) hook(args...);
    });
  }

  void Publish();

  const std::vector<CandidateRow> candidates_;
  std::unique_ptr<Workbench> workbench_;  // touched by the worker thread only
  QThread thread_;
  std::unique_ptr<QObject> context_;  // lives on the worker thread; posted tasks run in it
  std::atomic<int> pending_{0};
  std::atomic<bool> closing_{false};
  int scrollsToTop_ = 0;  // worker thread

  std::mutex stateMutex_;
  std::shared_ptr<const WorkbenchState> state_;
  bool statePending_ = false;
};

}  // namespace strlenbv
