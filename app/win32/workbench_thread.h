// The worker thread that owns the workbench, for the Windows window.
//
// The window thread queues commands; they run on the worker one after the other. At each repaint the
// worker copies the state the window shows and posts kStateMessage; the window takes the newest copy
// when it gets to it. What a command asks of the window (a message box) the worker sends to the window
// thread and waits for.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/window/window_workbench.h"

namespace strlenbv::win32 {

// Posted to the window when a new state copy is ready; one message stands for every copy made
// before TakeState.
inline constexpr UINT kStateMessage = WM_APP + 1;
// Sent to the window by the worker: lParam points at the std::function<void()> to run there.
inline constexpr UINT kCallMessage = WM_APP + 2;

class WorkbenchThread : public WindowWorkbench {
 public:
  WorkbenchThread(std::vector<CandidateRow> candidates, HWND window);
  // Starts the worker thread.
  void Start();
  // Drops the commands not yet started, waits for the one that runs while it serves the calls it
  // sends, then runs the workbench's FormDestroy.
  ~WorkbenchThread() override;

  void Post(std::function<void(Workbench&)> task) override;
  // Returns at once once the window is closing.
  void CallOnGui(const std::function<void()>& call) override;
  // The window procedure's handler of kCallMessage.
  static void ServeCall(LPARAM call);
  bool Busy() const { return pending_.load() > 0; }

 private:
  void StateReady() override;
  void PostCommandLineMessage() override;
  void Run();

  const HWND window_;
  std::thread thread_;
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<std::function<void(Workbench&)>> queue_;
  bool quit_ = false;
  std::atomic<int> pending_{0};
  std::atomic<bool> closing_{false};
  std::atomic<bool> finished_{false};
};

}  // namespace strlenbv::win32
