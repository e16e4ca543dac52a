#include "sysinfo/processor_counts.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/os_error.h"
#include "platform/threads.h"
#include "sysinfo/cpuid_query.h"

namespace strlenbv {
namespace {

constexpr uint32_t kHtt = 1u << 28;
constexpr uint32_t kAmdCoreCountLeaf = 0x80000008;

TProcessorCounts OsCounts(uint32_t online) {
  TProcessorCounts counts;
  counts.LogicalCount = online;
  return counts;
}

uint32_t LogicalPerPackage(const TCpuidRegisters& leaf1) {
  return leaf1.ebx >> 16 & 0xFF;
}

// The probes' results. Each probe thread holds a reference, so a thread that outlives the wait
// writes into memory that is still there.
struct Slots {
  explicit Slots(uint32_t n) : apicIds(n) {}
  std::vector<uint32_t> apicIds;
};

}  // namespace

TProcessorCounts CountProcessorsAmd(uint32_t online) {
  TProcessorCounts c = OsCounts(online);
  if (QueryCpuid(0).eax == 0) return c;
  const TCpuidRegisters leaf1 = QueryCpuid(1);
  if ((leaf1.edx & kHtt) == 0) return c;
  const uint32_t logical = LogicalPerPackage(leaf1);
  if (logical == 0) return c;
  if (QueryCpuid(kExtendedMaxLeaf).eax < kAmdCoreCountLeaf) return c;
  c.CoresPerPackage = (QueryCpuid(kAmdCoreCountLeaf).ecx & 0xFF) + 1;
  // 0 when the package reports fewer logical processors than cores; the description copes.
  c.ThreadsPerCore = logical / c.CoresPerPackage;
  if (c.ThreadsPerCore > 1 && !OddApicIdPresent(c.LogicalCount)) c.ThreadsPerCore = 1;
  return c;
}

TProcessorCounts CountProcessorsOther(uint32_t online) {
  TProcessorCounts c = OsCounts(online);
  const uint32_t maxLeaf = QueryCpuid(0).eax;
  if (maxLeaf >= 4) c.CoresPerPackage = (QueryCpuid(4).eax >> 26) + 1;
  if (maxLeaf == 0) return c;
  const TCpuidRegisters leaf1 = QueryCpuid(1);
  if ((leaf1.edx & kHtt) == 0) return c;
  c.ThreadsPerCore = LogicalPerPackage(leaf1) / c.CoresPerPackage;
  if (c.ThreadsPerCore == 0) {
    c.ThreadsPerCore = 1;
  } else if (c.ThreadsPerCore > 1 && !OddApicIdPresent(c.LogicalCount)) {
    c.ThreadsPerCore = 1;
  }
  return c;
}

bool OddApicIdPresent(uint32_t n, std::chrono::milliseconds wait) {
  if (n == 0) return false;
  const std::vector<int> processors = AllowedProcessors();
  auto slots = std::make_shared<Slots>(n);
  std::vector<PinnedThread> threads;
  threads.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const int processor = processors[i % processors.size()];
    threads.emplace_back(processor, [slots, i] {
      try {
        slots->apicIds[i] = QueryCpuid(1).ebx >> 24;
      } catch (...) {
        // A query that raises (only a fake processor can) leaves the slot at 0.
      }
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (PinnedThread& thread : threads) {
    if (!thread.JoinBefore(deadline)) RaiseOsError(ETIMEDOUT);
  }
  for (uint32_t id : slots->apicIds) {
    if (id & 1) return true;
  }
  return false;
}

}  // namespace strlenbv
