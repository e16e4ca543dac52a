#include "app/gui/workbench_host.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <exception>

#include "platform/fault_guard.h"

namespace strlenbv {

WorkbenchHost::WorkbenchHost(std::vector<CandidateRow> candidates, QObject* parent)
    : QObject(parent), WindowWorkbench(std::move(candidates)), context_(std::make_unique<QObject>()) {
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
  TheWorkbench().FormDestroy();
}

void WorkbenchHost::Post(std::function<void(Workbench&)> task) {
  ++pending_;
  QMetaObject::invokeMethod(
      context_.get(),
      [this, task = std::move(task)] {
        try {
          task(TheWorkbench());
        } catch (const std::exception& error) {
          ShowError(error.what());
        }
        Publish();
        if (--pending_ == 0) emit Idle();
      },
      Qt::QueuedConnection);
}

// Must be called from the worker: on the GUI thread the blocking connection would deadlock.
// Capturing by reference works because this frame waits. An exception is carried back and rethrown
// here, as it must not pass through Qt's event loop.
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

void WorkbenchHost::PostCommandLineMessage() {
  CallOnGui([this] {
    if (postCommandLineMessage) postCommandLineMessage();
  });
}

}  // namespace strlenbv
