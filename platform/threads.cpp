#include "platform/threads.h"

#include <atomic>

namespace strlenbv {
namespace {

std::atomic<ThreadStarter> g_threadStarter{pthread_create};

}  // namespace

ThreadStarter SetThreadStarter(ThreadStarter starter) {
  return g_threadStarter.exchange(starter != nullptr ? starter : pthread_create);
}

namespace detail {

ThreadStarter CurrentThreadStarter() {
  return g_threadStarter.load();
}

}  // namespace detail

PinnedThread::~PinnedThread() {
  if (joinable_) pthread_detach(handle_);
}

PinnedThread::PinnedThread(PinnedThread&& other) noexcept
    : handle_(other.handle_), joinable_(other.joinable_) {
  other.joinable_ = false;
}

}  // namespace strlenbv
