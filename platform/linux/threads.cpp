#include "platform/threads.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

// A dynamically sized processor set: the kernel may know more processors than CPU_SETSIZE.
class ProcessorSet {
 public:
  explicit ProcessorSet(int count) : count_(count), set_(CPU_ALLOC(count)), size_(CPU_ALLOC_SIZE(count)) {
    if (set_ == nullptr) RaiseOsError(ENOMEM);
    CPU_ZERO_S(size_, set_);
  }
  ~ProcessorSet() { CPU_FREE(set_); }
  ProcessorSet(const ProcessorSet&) = delete;
  ProcessorSet& operator=(const ProcessorSet&) = delete;

  int count() const { return count_; }
  size_t size() const { return size_; }
  cpu_set_t* get() { return set_; }

 private:
  int count_;
  cpu_set_t* set_;
  size_t size_;
};

constexpr int kMaxProcessors = 1 << 16;

void* RunBody(void* argument) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return nullptr;
}

// Keeps the attribute object for the span of one pthread_create.
class ThreadAttributes {
 public:
  ThreadAttributes() {
    if (const int error = pthread_attr_init(&attr_); error != 0) RaiseOsError(error);
  }
  ~ThreadAttributes() { pthread_attr_destroy(&attr_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_;
};

}  // namespace

std::vector<int> AllowedProcessors() {
  for (int count = CPU_SETSIZE;; count *= 2) {
    ProcessorSet set(count);
    if (sched_getaffinity(0, set.size(), set.get()) != 0) {
      // EINVAL: the kernel's mask is wider than ours; try a larger one.
      if (errno == EINVAL && count < kMaxProcessors) continue;
      RaiseOsError(errno);
    }
    std::vector<int> processors;
    for (int cpu = 0; cpu < count; ++cpu) {
      if (CPU_ISSET_S(cpu, set.size(), set.get())) processors.push_back(cpu);
    }
    return processors;
  }
}

uint32_t OnlineProcessorCount() {
  errno = 0;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online < 1) RaiseOsError(errno);
  return static_cast<uint32_t>(online);
}

PinnedThread::PinnedThread(int processor, std::function<void()> body) {
  if (processor < 0) RaiseOsError(EINVAL);
  ProcessorSet set(processor + 1);
  CPU_SET_S(processor, set.size(), set.get());
  ThreadAttributes attributes;
  if (const int error = pthread_attr_setaffinity_np(attributes.get(), set.size(), set.get()); error != 0) {
    RaiseOsError(error);
  }
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  if (const int error = detail::CurrentThreadStarter()(&handle_, attributes.get(), RunBody, owned.get());
      error != 0) {
    RaiseOsError(error);
  }
  owned.release();  // the thread owns its body now
  joinable_ = true;
}

bool PinnedThread::JoinBefore(std::chrono::steady_clock::time_point deadline) {
  if (!joinable_) return true;
  // steady_clock is CLOCK_MONOTONIC on Linux.
  const auto since = deadline.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec until{};
  until.tv_sec = static_cast<time_t>(seconds.count());
  until.tv_nsec =
      static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
  if (pthread_clockjoin_np(handle_, nullptr, CLOCK_MONOTONIC, &until) != 0) return false;
  joinable_ = false;
  return true;
}

}  // namespace strlenbv
