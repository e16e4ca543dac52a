#include "app/gui/workbench_host.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "platform/fault_guard.h"

namespace strlenbv {

WorkbenchState WorkbenchState::Of(const Workbench& workbench, int scrollsToTop) {
  WorkbenchState state;
  state.reportLines = workbench.ReportRichEdit.Lines();
  for (size_t i = 0; i < kEditBoxControls.size(); ++i)
    state.editBoxes[i] = workbench.*kEditBoxControls[i].box;
  for (size_t i = 0; i < kButtonControls.size(); ++i) {
    state.buttonCaptions[i] = (workbench.*kButtonControls[i].button).caption;
  }
  state.itemIndex = workbench.ItemIndex();
  state.caption = workbench.Caption;
  state.resultsLogName = workbench.ResultsLogName;
  state.scrollsToTop = scrollsToTop;
  state.progress = workbench.Progress();
  return state;
}

WorkbenchHost::WorkbenchHost(std::vector<CandidateRow> candidates, QObject* parent)
    : QObject(parent), candidates_(std::move(candidates)), context_(std::make_unique<QObject>()) {
  workbench_ = std::make_unique<Workbench>(static_cast<WorkbenchView&>(*this), candidates_);
  // Validate All and /V on one worker thread per processor the process may use, as the terminal's.
  workbench_->ValidationJobs = 0;
  state_ = std::make_shared<const WorkbenchState>(WorkbenchState::Of(*workbench_, 0));
  thread_.setObjectName("workbench");
  context_->moveToThread(&thread_);
}

void WorkbenchHost::Start() {
  thread_.start();
  // The worker calls candidates: fault handlers, its alternate signal stack and the x87 control word.
  Post([](Workbench&) { PrepareCandidateThread(); });
}

WorkbenchHost::~WorkbenchHost() {
  closing_ = true;
  thread_.quit();
  // A command may be waiting for the GUI thread; deliver its call, which returns at once now.
  while (!thread_.wait(QDeadlineTimer(20))) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  context_.reset();
  // The window's destruction event, now that no command can run beside it.
  workbench_->FormDestroy();
}

void WorkbenchHost::Post(std::function<void(Workbench&)> task) {
  ++pending_;
  QMetaObject::invokeMethod(
      context_.get(),
      [this, task = std::move(task)] {
        try {
          task(*workbench_);
        } catch (const std::exception& error) {
          ShowError(error.what());
        }
        Publish();
        if (--pending_ == 0) emit Idle();
      },
      Qt::QueuedConnection);
}

void WorkbenchHost::Queue(std::function<void(Workbench&)> command) {
  Post([command = std::move(command)](Workbench& workbench) {
    workbench.RunCommand([&] { command(workbench); });
  });
}

void WorkbenchHost::CallOnGui(const std::function<void()>& call) {
  if (closing_) return;
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      this,
      [&] {
        if (closing_) return;
        try {
          call();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}

std::shared_ptr<const WorkbenchState> WorkbenchHost::TakeState() {
  std::lock_guard lock(stateMutex_);
  statePending_ = false;
  return state_;
}

bool WorkbenchHost::StateTaken() {
  std::lock_guard lock(stateMutex_);
  return !statePending_;
}

void WorkbenchHost::Publish() {
  auto state = std::make_shared<const WorkbenchState>(WorkbenchState::Of(*workbench_, scrollsToTop_));
  bool notify = false;
  {
    std::lock_guard lock(stateMutex_);
    state_ = std::move(state);
    notify = !statePending_;
    statePending_ = true;
  }
  if (notify) emit StateChanged();
}

void WorkbenchHost::ShowMessageBox(const std::string& caption, const std::string& text) {
  // The box shows the state of the moment it opens.
  Publish();
  OnGui(showMessageBox, caption, text);
}

void WorkbenchHost::ShowError(const std::string& text) {
  Publish();
  try {
    OnGui(showError, text);
  } catch (...) {
    // An error box that fails to show has nothing left to report to.
  }
}

void WorkbenchHost::ScrollReportToTop() {
  ++scrollsToTop_;
  Publish();
}

void WorkbenchHost::SetTabStops(std::span<const int> points) {
  OnGui(setTabStops, std::vector<int>(points.begin(), points.end()));
}

void WorkbenchHost::PostCommandLineMessage() {
  OnGui(postCommandLineMessage);
}

void WorkbenchHost::PrepareUnattendedRun() {
  Publish();
  OnGui(prepareUnattendedRun);
}

void WorkbenchHost::EndProgram(int exitCode) {
  Publish();
  OnGui(endProgram, exitCode);
}

}  // namespace strlenbv
