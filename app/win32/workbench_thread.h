// The worker thread that owns the workbench, and the workbench's view towards the Windows window.
//
// The window thread queues commands; they run on the worker one after the other, so input that arrives
// during a run is handled after it while the window keeps painting. At each repaint the worker copies
// the state the window shows and posts kStateMessage; the window takes the newest copy when it gets to
// it. What a command asks of the window (a message box, the save dialog) the worker sends to the window
// thread and waits for.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/window/window_state.h"
#include "app/workbench.h"

namespace strlenbv::win32 {

// Posted to the window when a new state copy is ready; one message stands for every copy made
// before TakeState.
inline constexpr UINT kStateMessage = WM_APP + 1;
// Sent to the window by the worker: lParam points at the std::function<void()> to run there.
inline constexpr UINT kCallMessage = WM_APP + 2;

class WorkbenchThread : private WorkbenchView {
 public:
  WorkbenchThread(std::vector<CandidateRow> candidates, HWND window);
  // Starts the worker thread.
  void Start();
  // Drops the commands not yet started, waits for the one that runs while it serves the calls it
  // sends, then runs the workbench's FormDestroy.
  ~WorkbenchThread() override;
  WorkbenchThread(const WorkbenchThread&) = delete;
  WorkbenchThread& operator=(const WorkbenchThread&) = delete;

  const std::vector<CandidateRow>& Candidates() const { return candidates_; }

  // Runs `task` on the worker after everything queued before it.
  void Post(std::function<void(Workbench&)> task);
  // Runs `command` there as a click runs it: an error it does not catch goes to the error box.
  void Queue(std::function<void(Workbench&)> command);
  // Asks the run in progress to stop at its next candidate boundary; safe from any thread.
  void RequestStop() { workbench_->RequestStop(); }
  bool Busy() const { return pending_.load() > 0; }

  // From the worker: runs `call` on the window thread and waits for it; an exception it throws is
  // thrown on here. Returns at once once the window is closing.
  void CallOnGui(const std::function<void()>& call);
  // The window procedure's handler of kCallMessage.
  static void ServeCall(LPARAM call);

  // The newest state copy (window thread).
  std::shared_ptr<const WindowState> TakeState();

  // What the window shows for the worker, run on the window thread.
  std::function<void(const std::string& caption, const std::string& text)> showMessageBox;
  std::function<void(const std::string& text)> showError;
  std::function<void(std::vector<int> points)> setTabStops;
  std::function<void()> prepareUnattendedRun;
  std::function<void(int exitCode)> endProgram;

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
  template <class Hook, class... Args>
  void OnGui(const Hook& hook, Args... args) {
    CallOnGui([&] {
      if (hook) hook(args...);
    });
  }

  void Run();
  void Publish();

  const std::vector<CandidateRow> candidates_;
  const HWND window_;
  std::unique_ptr<Workbench> workbench_;  // touched by the worker thread only, once it runs
  std::thread thread_;
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<std::function<void(Workbench&)>> queue_;
  bool quit_ = false;
  std::atomic<int> pending_{0};
  std::atomic<bool> closing_{false};
  std::atomic<bool> finished_{false};
  int scrollsToTop_ = 0;  // worker thread

  std::mutex stateMutex_;
  std::shared_ptr<const WindowState> state_;
  bool statePending_ = false;
};

}  // namespace strlenbv::win32
