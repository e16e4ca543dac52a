#include "platform/watchdog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fault_guard.h"
#include "platform/timeout_delivery.h"

namespace strlenbv {
namespace {

using Clock = std::chrono::steady_clock;

// A thread that was signalled outside a guard's body and then entered a candidate without arming a
// guard again is signalled anew after this.
constexpr auto kResendInterval = std::chrono::milliseconds(100);
const auto kGrace =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kUnresponsiveGraceSeconds));

struct Watched {
  long id;
  std::shared_ptr<detail::TimeoutTarget> thread;
  Clock::time_point due;
  bool fired;
  const std::atomic<unsigned>* taken;  // the thread's count of time-limit signals taken
  std::function<void()> unresponsive;
  unsigned takenBefore = 0;                       // the count when the oldest send not yet taken went
  std::optional<Clock::time_point> untakenSince;  // that send's time
};

class Watchdog {
 public:
  static Watchdog& Instance() {
    static Watchdog watchdog;
    return watchdog;
  }

  long Watch(std::shared_ptr<detail::TimeoutTarget> thread, Clock::time_point due,
             const std::atomic<unsigned>* taken, std::function<void()> unresponsive) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    const long id = ++lastId_;
    watched_.push_back({id, std::move(thread), due, false, taken, std::move(unresponsive), 0, std::nullopt});
    wake_.notify_one();
    return id;
  }

  // Removes the entry; true when its thread was signalled. Nothing is sent for it after this returns.
  bool Forget(long id) {
    std::lock_guard lock(mutex_);
    for (auto it = watched_.begin(); it != watched_.end(); ++it) {
      if (it->id != id) continue;
      const bool fired = it->fired;
      watched_.erase(it);
      return fired;
    }
    return false;
  }

  bool Fired(long id) {
    std::lock_guard lock(mutex_);
    for (const Watched& w : watched_) {
      if (w.id == id) return w.fired;
    }
    return false;
  }

  ~Watchdog() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    {
      std::lock_guard lock(mutex_);
      wake_.notify_one();
    }
    thread_.join();
  }

 private:
  void Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
      const Clock::time_point now = Clock::now();
      Clock::time_point next = Clock::time_point::max();
      std::vector<std::function<void()>> unresponsive;
      for (Watched& w : watched_) {
        if (w.untakenSince && w.taken->load(std::memory_order_relaxed) != w.takenBefore)
          w.untakenSince.reset();
        if (w.untakenSince && now - *w.untakenSince >= kGrace && w.unresponsive) {
          unresponsive.push_back(std::move(w.unresponsive));
          w.unresponsive = nullptr;
        }
        if (now >= w.due) {
          // Sent under the lock: once Forget has returned, no signal for that entry is on its way.
          if (!w.untakenSince) {
            w.takenBefore = w.taken->load(std::memory_order_relaxed);
            w.untakenSince = now;
          }
          detail::DeliverTimeout(*w.thread);
          w.fired = true;
          w.due = now + kResendInterval;
        }
        if (w.due < next) next = w.due;
      }
      if (!unresponsive.empty()) {
        // Outside the lock: an action may take its time, or end the process.
        lock.unlock();
        for (const auto& action : unresponsive) action();
        lock.lock();
        continue;
      }
      if (next == Clock::time_point::max()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, next);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Watched> watched_;
  long lastId_ = 0;
  std::jthread thread_;
};

}  // namespace

CandidateDeadline::CandidateDeadline(std::optional<double> seconds, std::function<void()> unresponsive) {
  if (!seconds) return;
  PrepareCandidateThread();
  const auto due =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*seconds));
  id_ = Watchdog::Instance().Watch(detail::CallingThreadTarget(), due,
                                   &detail::ThreadGuardState().timeoutsTaken, std::move(unresponsive));
}

CandidateDeadline::~CandidateDeadline() {
  if (id_ == 0) return;
  if (Watchdog::Instance().Forget(id_)) detail::ConsumePendingTimeout();
  detail::ThreadGuardState().timedOut = 0;
}

bool CandidateDeadline::Expired() const {
  return id_ != 0 && Watchdog::Instance().Fired(id_);
}

}  // namespace strlenbv
