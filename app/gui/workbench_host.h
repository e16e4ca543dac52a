// The worker thread that owns the workbench, for the Qt window.
//
// The GUI thread queues commands; they run on the worker one after the other. At each repaint the
// worker copies the state the window shows and signals StateChanged; the window takes the newest copy
// when it gets to it. A message box that a command asks for is shown by the GUI thread while the
// worker waits for it to close.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/window/window_workbench.h"

namespace strlenbv {

class WorkbenchHost : public QObject, public WindowWorkbench {
  Q_OBJECT

 public:
  explicit WorkbenchHost(std::vector<CandidateRow> candidates, QObject* parent = nullptr);
  // Starts the worker thread; connect to the signals first.
  void Start();
  // Waits for the command that runs (the commands queued after it are dropped), then runs the
  // workbench's FormDestroy.
  ~WorkbenchHost() override;

  void Post(std::function<void(Workbench&)> task) override;
  void CallOnGui(const std::function<void()>& call) override;
  // True while queued work has not finished.
  bool Busy() const { return pending_.load() > 0; }

  std::function<void()> postCommandLineMessage;

 signals:
  // A new state copy is ready; one signal stands for every copy made before TakeState.
  void StateChanged();
  // Every queued command has run.
  void Idle();

 private:
  void StateReady() override { emit StateChanged(); }
  void PostCommandLineMessage() override;

  QThread thread_;
  std::unique_ptr<QObject> context_;  // lives on the worker thread; posted tasks run in it
  std::atomic<int> pending_{0};
  std::atomic<bool> closing_{false};
};

}  // namespace strlenbv
