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
    : candidates_(std::move(candidates)), window_(window) {
  workbench_ = std::make_unique<Workbench>(static_cast<WorkbenchView&>(*this), candidates_);
  // Validate All and /V on one worker thread per processor the process may use, as the terminal's.
  workbench_->ValidationJobs = 0;
  state_ = std::make_shared<const WindowState>(WindowState::Of(*workbench_, 0));
}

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
  workbench_->FormDestroy();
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
      task(*workbench_);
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

void WorkbenchThread::Queue(std::function<void(Workbench&)> command) {
  Post([command = std::move(command)](Workbench& workbench) {
    workbench.RunCommand([&] { command(workbench); });
  });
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

std::shared_ptr<const WindowState> WorkbenchThread::TakeState() {
  std::lock_guard lock(stateMutex_);
  statePending_ = false;
  return state_;
}

void WorkbenchThread::Publish() {
  auto state = std::make_shared<const WindowState>(WindowState::Of(*workbench_, scrollsToTop_));
  bool notify = false;
  {
    std::lock_guard lock(stateMutex_);
    state_ = std::move(state);
    notify = !statePending_;
    statePending_ = true;
  }
  if (notify && !closing_) PostMessageW(window_, kStateMessage, 0, 0);
}

void WorkbenchThread::ShowMessageBox(const std::string& caption, const std::string& text) {
  // The box shows the state of the moment it opens.
  Publish();
  OnGui(showMessageBox, caption, text);
}

void WorkbenchThread::ShowError(const std::string& text) {
  Publish();
  try {
    OnGui(showError, text);
  } catch (...) {
    // An error box that fails to show has nothing left to report to.
  }
}

void WorkbenchThread::ScrollReportToTop() {
  ++scrollsToTop_;
  Publish();
}

void WorkbenchThread::SetTabStops(std::span<const int> points) {
  OnGui(setTabStops, std::vector<int>(points.begin(), points.end()));
}

void WorkbenchThread::PostCommandLineMessage() {
  // Handled once the message loop runs, that is after the window has been shown.
  PostMessageW(window_, kCommandLineMessage, 0, 0);
}

void WorkbenchThread::PrepareUnattendedRun() {
  Publish();
  OnGui(prepareUnattendedRun);
}

void WorkbenchThread::EndProgram(int exitCode) {
  Publish();
  OnGui(endProgram, exitCode);
}

}  // namespace strlenbv::win32
