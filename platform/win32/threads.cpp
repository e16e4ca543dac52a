#include "platform/threads.h"

#include <windows.h>

#include <memory>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

constexpr int kMaskBits = static_cast<int>(8 * sizeof(DWORD_PTR));

// What a new thread runs: it waits until its creator has bound it, so that the body's first
// instruction already runs on its processor.
struct ThreadStart {
  std::function<void()> body;
  HANDLE bound = nullptr;
  bool run = true;  // false when the thread could not be bound: it ends without its body
  ~ThreadStart() {
    if (bound != nullptr) CloseHandle(bound);
  }
};

void* RunBody(void* argument) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  WaitForSingleObject(start->bound, INFINITE);
  if (start->run) start->body();
  return nullptr;
}

[[noreturn]] void RaiseLastOsError() {
  RaiseOsError(static_cast<int>(GetLastError()));
}

}  // namespace

std::vector<int> AllowedProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) RaiseLastOsError();
  std::vector<int> processors;
  for (int cpu = 0; cpu < kMaskBits; ++cpu) {
    if ((process >> cpu) & 1) processors.push_back(cpu);
  }
  return processors;
}

uint32_t OnlineProcessorCount() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  if (info.dwNumberOfProcessors < 1) RaiseOsError(0);
  return info.dwNumberOfProcessors;
}

PinnedThread::PinnedThread(int processor, std::function<void()> body) {
  if (processor < 0 || processor >= kMaskBits) RaiseOsError(ERROR_INVALID_PARAMETER);
  auto start = std::make_unique<ThreadStart>();
  start->body = std::move(body);
  start->bound = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (start->bound == nullptr) RaiseLastOsError();
  if (const int error = detail::CurrentThreadStarter()(&handle_, nullptr, RunBody, start.get()); error != 0) {
    RaiseOsError(error);
  }
  ThreadStart* const started = start.release();  // the thread owns its start now
  const DWORD_PTR mask = DWORD_PTR{1} << processor;
  if (SetThreadAffinityMask(pthread_gethandle(handle_), mask) == 0) {
    const DWORD error = GetLastError();
    started->run = false;
    SetEvent(started->bound);
    pthread_detach(handle_);
    RaiseOsError(static_cast<int>(error));
  }
  joinable_ = true;
  SetEvent(started->bound);
}

bool PinnedThread::JoinBefore(std::chrono::steady_clock::time_point deadline) {
  if (!joinable_) return true;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const DWORD wait = left.count() <= 0 ? 0 : static_cast<DWORD>(left.count());
  if (WaitForSingleObject(pthread_gethandle(handle_), wait) != WAIT_OBJECT_0) return false;
  pthread_join(handle_, nullptr);
  joinable_ = false;
  return true;
}

}  // namespace strlenbv
