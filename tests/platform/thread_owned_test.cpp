// One object per thread: made at the thread's first use, the same object after it, and destroyed when
// the thread ends (the Windows build's batch stacks and landing stacks are kept so).
#include "platform/thread_owned.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace strlenbv {
namespace {

struct Counted {
  explicit Counted(std::atomic<int>& live) : live(live) { ++live; }
  ~Counted() { --live; }
  std::atomic<int>& live;
};

TEST(ThreadOwned, EachThreadHasItsOwnObjectUntilItEnds) {
  static ThreadOwned<Counted> owned;
  std::atomic<int> live{0};
  // Both threads keep their objects until the test has seen them both (a mutex and a condition: the
  // MinGW i686 library's std::barrier can miss a wake-up).
  std::mutex mutex;
  std::condition_variable changed;
  int madeCount = 0;
  bool release = false;
  const Counted* made[2] = {};
  auto body = [&](int i) {
    Counted& first = owned.Get(live);
    EXPECT_EQ(&owned.Get(live), &first);
    std::unique_lock lock(mutex);
    made[i] = &first;
    ++madeCount;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  };
  std::thread one(body, 0);
  std::thread two(body, 1);
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return madeCount == 2; });
    EXPECT_EQ(live.load(), 2);
    release = true;
    changed.notify_all();
  }
  one.join();
  two.join();
  EXPECT_NE(made[0], made[1]);
  EXPECT_EQ(live.load(), 0) << "an ended thread's object was not destroyed";
}

}  // namespace
}  // namespace strlenbv
