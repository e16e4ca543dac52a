// The Windows timed batch: its draws and calls are the generator's, its exit path records what the
// harness checks, and a candidate that faults or unbalances its stack ends the batch while the harness
// goes on.
#include "benchmark/timed_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "platform/guarded_stack.h"

extern "C" {
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_PopsTooMuch(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_Ud2(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_ChangesDi(const char*);
#ifdef _WIN64
uint32_t StrLen_WinWritesHomeSpace(const char*);
#endif
}

#ifdef __i386__
// A plain C routine: its argument on the stack.
static uint32_t CConventionLength(const char* s) {
  return static_cast<uint32_t>(std::strlen(s));
}
#endif

namespace strlenbv {
namespace {

constexpr uint32_t kBound = 200;
constexpr uint32_t kLength = 250;  // a string of 250 characters: the start at offset o has 250 - o

// One batch of `calls` from `state` on the batch's own stack; the last result tells the last draw.
// `fixed`: the fixed batch, every call on the string's start.
uint32_t Batch(const void* candidate, uint32_t calls, uint32_t state, bool cConvention = false,
               bool fixed = false) {
  static const std::string text(kLength, 'x');
  static const GuardedStack stack(64 * 1024, 16 * 1024);
  strlenbv_batch_area.stackTop = reinterpret_cast<uintptr_t>(stack.Top());
  uint32_t last = 0;
  RunGuarded([&] {
#ifdef __i386__
    if (cConvention) {
      last = (fixed ? strlenbv_fixed_batch_c : strlenbv_timed_batch_c)(candidate, text.c_str(), kBound, calls,
                                                                       state);
      return;
    }
#endif
    (void)cConvention;
    last =
        (fixed ? strlenbv_fixed_batch : strlenbv_timed_batch)(candidate, text.c_str(), kBound, calls, state);
  });
  return last;
}

const void* Address(TStrLenFunction f) {
  return reinterpret_cast<const void*>(f);
}

// What the exit path recorded of a batch of a candidate that kept the contract.
void ExpectKeptTheContract(const void* candidate, uint32_t calls, uint32_t start) {
  const StrLenBVBatchArea& area = strlenbv_batch_area;
  EXPECT_EQ(area.unbalanced, 0u);
  EXPECT_EQ(area.endStack, area.loopStack);
  EXPECT_EQ(area.sentinelsIntact, 1u);
  EXPECT_EQ(static_cast<uint32_t>(area.endState), AdvanceRandomState(start, calls));
  EXPECT_EQ(static_cast<uint32_t>(area.endCount), 0u);
  EXPECT_EQ(area.endFunction, reinterpret_cast<uintptr_t>(candidate));
  EXPECT_EQ(area.endBound, kBound);
  EXPECT_EQ(area.endFlags & (0x400 | 0x40000), 0u);
  EXPECT_EQ(area.active, 0u);
}

uint32_t LastLength(uint32_t start, uint32_t calls) {
  uint32_t offset = 0;
  for (uint32_t i = 0; i < calls; ++i) offset = DrawBelow(start, kBound);
  return calls == 0 ? 0u : kLength - offset;
}

// The routines both batches are tried with: a built-in one, and on x64 one that writes its home space,
// on i686 one in the C convention.
struct BatchCase {
  const char* name;
  const void* candidate;
  bool cConvention;
};
const BatchCase kBatchCases[] = {
    {"StrLen_RTL", Address(StrLen_RTL), false},
#ifdef _WIN64
    {"home space written", reinterpret_cast<const void*>(StrLen_WinWritesHomeSpace), false},
#else
    {"C convention", reinterpret_cast<const void*>(CConventionLength), true},
#endif
};

TEST(WindowsTimedBatch, DrawsAsTheGeneratorAndRecordsWhatTheHarnessChecks) {
  for (const BatchCase& c : kBatchCases) {
    for (uint32_t calls : {0u, 1u, 7u, 100000u}) {
      SCOPED_TRACE(std::string(c.name) + ", calls " + std::to_string(calls));
      EXPECT_EQ(Batch(c.candidate, calls, 12345, c.cConvention), LastLength(12345, calls));
      ExpectKeptTheContract(c.candidate, calls, 12345);
    }
  }
}

TEST(WindowsTimedBatch, BrokenCandidatesEndTheBatchAndTheHarnessGoesOn) {
  for (int round = 0; round < 2; ++round) {
    Batch(Address(StrLen_WinBroken_PopsTooMuch), 50, 0);
    EXPECT_EQ(strlenbv_batch_area.unbalanced, 1u);

    EXPECT_THROW(Batch(Address(StrLen_WinBroken_Ud2), 50, 0), CandidateFault);

#ifdef _WIN64
    // Changes RDI, which the Microsoft convention preserves and the batch does not use: the harness
    // gets its own back. (On i686 EDI is the batch's count: setting it on every call never ends.)
    Batch(Address(StrLen_WinBroken_ChangesDi), 50, 0);
#endif

    EXPECT_EQ(Batch(Address(StrLen_RTL), 9, 1), LastLength(1, 9));
    ExpectKeptTheContract(Address(StrLen_RTL), 9, 1);
  }
}

// The fixed batch: every call on the one string, its calls counted in the state register, the bound
// held for the check; a candidate that unbalances its stack or faults ends it as it ends the drawn one.
TEST(WindowsTimedBatch, TheFixedBatchCallsOnOnePointerAndCountsItsCalls) {
  const StrLenBVBatchArea& area = strlenbv_batch_area;
  for (const BatchCase& c : kBatchCases) {
    for (uint32_t calls : {0u, 1u, 7u, 100000u}) {
      SCOPED_TRACE(std::string(c.name) + ", calls " + std::to_string(calls));
      EXPECT_EQ(Batch(c.candidate, calls, 12345, c.cConvention, true), calls == 0 ? 0 : kLength);
      EXPECT_EQ(area.unbalanced, 0u);
      EXPECT_EQ(area.endStack, area.loopStack);
      EXPECT_EQ(area.sentinelsIntact, 1u);
      EXPECT_EQ(static_cast<uint32_t>(area.endState), 12345 + calls);
      EXPECT_EQ(static_cast<uint32_t>(area.endCount), 0u);
      EXPECT_EQ(area.endFunction, reinterpret_cast<uintptr_t>(c.candidate));
      EXPECT_EQ(area.endBound, kBound);
      EXPECT_EQ(area.active, 0u);
    }
  }
  Batch(Address(StrLen_WinBroken_PopsTooMuch), 50, 0, false, true);
  EXPECT_EQ(area.unbalanced, 1u);
  EXPECT_THROW(Batch(Address(StrLen_WinBroken_Ud2), 50, 0, false, true), CandidateFault);
  EXPECT_EQ(Batch(Address(StrLen_RTL), 9, 1, false, true), kLength);
  EXPECT_EQ(static_cast<uint32_t>(area.endState), 10u);
}

}  // namespace
}  // namespace strlenbv
