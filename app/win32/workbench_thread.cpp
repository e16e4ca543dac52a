#include "app/win32/workbench_thread.h"

#include <exception>

#include "app/win32/control_ids.h"
#include "platform/fault_guard.h"

namespace strlenbv::win32 {
namespace {

struct GuiCall {
  const std::function<void()>* call;
  std::exception_ptr error;
};

}  // namespace

WorkbenchThread::WorkbenchThread(std::vector<CandidateRow> candidates, HWND window)
    : WindowWorkbench(std::move(candidates)), window_(window) {}

void WorkbenchThread::Start() {
  // The worker calls candidates: fault handlers, its alternate stack and the x87 control word.
  Post([](Workbench&) { PrepareCandidateThread(); });
  thread_ = std::thread([this] { Run(); });
}

WorkbenchThread::~WorkbenchThread() {
  closing_ = true;
  {
    std::lock_guard lock(queueMutex_);
    pending_ -= static_cast<int>(queue_.size());
    queue_.clear();
    quit_ = true;
  }
  queueChanged_.notify_all();
  if (thread_.joinable()) {
    // A command may be waiting for a call it sent: serve it, which returns at once now.
    while (!finished_) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    thread_.join();
  }
  // The window's destruction event, now that no command can run beside it.
  TheWorkbench().FormDestroy();
}

void WorkbenchThread::Run() {
  for (;;) {
    std::function<void(Workbench&)> task;
    {
      std::unique_lock lock(queueMutex_);
      queueChanged_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      if (queue_.empty()) break;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task(TheWorkbench());
    } catch (const std::exception& error) {
      ShowError(error.what());
    }
    Publish();
    --pending_;
  }
  finished_ = true;
}

void WorkbenchThread::Post(std::function<void(Workbench&)> task) {
  {
    std::lock_guard lock(queueMutex_);
    if (quit_) return;
    queue_.push_back(std::move(task));
    ++pending_;
  }
  queueChanged_.notify_one();
}

void WorkbenchThread::CallOnGui(const std::function<void()>& call) {
  if (closing_) return;
  GuiCall request{&call, nullptr};
  SendMessageW(window_, kCallMessage, 0, reinterpret_cast<LPARAM>(&request));
  if (request.error) std::rethrow_exception(request.error);
}

void WorkbenchThread::ServeCall(LPARAM call) {
  auto& request = *reinterpret_cast<GuiCall*>(call);
  try {
    (*request.call)();
  } catch (...) {
    request.error = std::current_exception();
  }
}

void WorkbenchThread::StateReady() {
  if (!closing_) PostMessageW(window_, kStateMessage, 0, 0);
}

void WorkbenchThread::PostCommandLineMessage() {
  // Handled once the message loop runs, that is after the window has been shown.
  PostMessageW(window_, kCommandLineMessage, 0, 0);
}

}  // namespace strlenbv::win32
