// The APIC-ID probe threads: pinned to the processors the process may run on, and a wait that
// times out without leaving a thread to write into freed memory.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "platform/os_error.h"
#include "platform/threads.h"
#include "sysinfo/cpuid_query.h"
#include "sysinfo/processor_counts.h"

namespace strlenbv {
namespace {

// Leaf 1 as a processor answers it: the initial APIC ID is what `apicId` makes of the processor the
// probe runs on. Records every processor a probe ran on.
struct ProcessorsSeen {
  std::mutex mutex;
  std::set<int> processors;
};

CpuidFunction ApicIdOfProcessor(std::shared_ptr<ProcessorsSeen> seen, std::function<uint32_t(int)> apicId) {
  return [seen, apicId](uint32_t leaf) {
    TCpuidRegisters r;
    if (leaf != 1) return r;
    const int cpu = sched_getcpu();
    {
      std::lock_guard lock(seen->mutex);
      seen->processors.insert(cpu);
    }
    r.ebx = apicId(cpu) << 24;
    return r;
  };
}

std::set<int> AsSet(const std::vector<int>& processors) {
  return {processors.begin(), processors.end()};
}

// Runs `body` on a thread that may run only on `processors`, as taskset or a cpuset would leave it.
template <class Body>
void OnProcessors(const std::vector<int>& processors, Body body) {
  std::thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : processors) CPU_SET(cpu, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    body();
  }).join();
}

TEST(OddApicIdPresent, ProbesEachAllowedProcessorPinned) {
  const std::vector<int> all = AllowedProcessors();
  ASSERT_FALSE(all.empty());
  // All processors; the last one only (the first would pass even with a mask of 1 << i); the
  // second half.
  std::vector<std::vector<int>> subsets = {all, {all.back()}};
  if (all.size() > 2) subsets.emplace_back(all.begin() + static_cast<long>(all.size() / 2), all.end());
  for (const std::vector<int>& allowed : subsets) {
    SCOPED_TRACE(testing::PrintToString(allowed));
    OnProcessors(allowed, [&] {
      EXPECT_EQ(AllowedProcessors(), allowed);
      auto seen = std::make_shared<ProcessorsSeen>();
      ScopedCpuid fake(ApicIdOfProcessor(seen, [](int) { return 2u; }));
      EXPECT_FALSE(OddApicIdPresent(static_cast<uint32_t>(allowed.size())));
      EXPECT_EQ(seen->processors, AsSet(allowed));
    });
  }
}

TEST(OddApicIdPresent, OneOddProbeIsEnough) {
  const std::vector<int> all = AllowedProcessors();
  const int last = all.back();
  auto seen = std::make_shared<ProcessorsSeen>();
  ScopedCpuid fake(ApicIdOfProcessor(seen, [last](int cpu) { return cpu == last ? 7u : 4u; }));
  EXPECT_TRUE(OddApicIdPresent(static_cast<uint32_t>(all.size())));
  EXPECT_FALSE(OddApicIdPresent(0));
}

TEST(OddApicIdPresent, TimeOutRaisesAndTheLateProbeStillWritesSafely) {
  auto release = std::make_shared<std::promise<void>>();
  auto released = std::make_shared<std::shared_future<void>>(release->get_future().share());
  auto answered = std::make_shared<std::atomic<int>>(0);
  const uint32_t n = 2;
  {
    ScopedCpuid fake([released, answered](uint32_t leaf) {
      released->wait();
      ++*answered;
      return TCpuidRegisters{0, leaf == 1 ? 1u << 24 : 0, 0, 0};
    });
    EXPECT_THROW(OddApicIdPresent(n, std::chrono::milliseconds(20)), OsError);
    EXPECT_EQ(answered->load(), 0) << "the wait returned while the probes still ran";
  }
  // The probes answer after the call returned and write into slots that are still theirs.
  release->set_value();
  while (answered->load() < static_cast<int>(n)) std::this_thread::yield();
}

TEST(PinnedThread, RefusesAProcessorOutsideTheSystem) {
  EXPECT_THROW(PinnedThread(-1, [] {}), OsError);
  EXPECT_THROW(PinnedThread(1 << 15, [] {}), OsError);
}

}  // namespace
}  // namespace strlenbv
