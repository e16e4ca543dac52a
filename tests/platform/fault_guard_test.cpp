// Processor faults inside a guarded candidate call become CandidateFault, and the harness survives.
#include "platform/fault_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "candidates/registry.h"
#include "platform/call_thunk.h"
#include "platform/x87.h"
#include "tests/fixtures/broken_candidates.h"

namespace strlenbv {
namespace {

// The fault a call raises, or 0 when it returned.
int FaultOf(TStrLenFunction candidate, const char* s = "abc") {
  try {
    RunGuarded([&] { CallCandidate(candidate, s); });
  } catch (const CandidateFault& fault) {
    return fault.info().signal;
  }
  return 0;
}

bool AlignmentCheckSet() {
  uintptr_t flags;
#ifdef __x86_64__
  asm volatile("pushfq\n\tpopq %0" : "=r"(flags));
#else
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
#endif
  return (flags & 0x40000) != 0;
}

TEST(FaultGuard, EachProcessorFaultBecomesAnException) {
  const struct {
    const char* name;
    TStrLenFunction candidate;
    int signal;
  } cases[] = {
      {"invalid opcode", StrLen_Broken_Ud2, SIGILL},
      {"zeroed stack pointer", StrLen_Broken_ZeroesStackPointer, SIGSEGV},
      {"endless recursion", StrLen_Broken_RecursesForever, SIGSEGV},
      {"alignment check", StrLen_Broken_AlignmentCheck, SIGBUS},
  };
  // Twice: a second fault on the same thread must be caught as well (the fault path unblocks).
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) EXPECT_EQ(FaultOf(c.candidate), c.signal) << c.name;
  }
  EXPECT_FALSE(AlignmentCheckSet());
}

TEST(FaultGuard, X87ExceptionUnderTheCandidateControlWord) {
  PrepareCandidateThread();
  EXPECT_EQ(ReadX87ControlWord() & 0x1F3F, kCandidateControlWord & 0x1F3F);
  try {
    RunGuarded([] { asm volatile("fldz\n\tfld1\n\tfdivp\n\tfwait\n\tfstp %%st(0)" : : : "memory"); });
    FAIL() << "no fault";
  } catch (const CandidateFault& fault) {
    EXPECT_EQ(fault.info().signal, SIGFPE);
    EXPECT_STREQ(fault.what(), "Floating point division by zero");
  }
  // The kernel's fresh state is replaced by the candidate state again.
  EXPECT_EQ(ReadX87ControlWord() & 0x1F3F, kCandidateControlWord & 0x1F3F);
  EXPECT_EQ(ReadX87StatusWord() & 0x3F, 0);
}

TEST(FaultGuard, NestedGuardsCatchInTheInnermost) {
  bool innerCaught = false;
  RunGuarded([&] {
    try {
      RunGuarded([] { CallCandidate(StrLen_Broken_Ud2, ""); });
    } catch (const CandidateFault&) {
      innerCaught = true;
    }
  });
  EXPECT_TRUE(innerCaught);
  EXPECT_FALSE(GuardArmed());
  EXPECT_EQ(FaultOf(StrLen_Broken_Ud2), SIGILL);
}

TEST(FaultGuard, ThunkRestoresRegistersAndReportsWhatChanged) {
  EXPECT_EQ(CallCandidate(StrLen_RTL, "four"), 4u);
  EXPECT_TRUE(CheckLastCallPreservedRegisters().preserved);
  EXPECT_EQ(CallCandidate(StrLen_Broken_ClobbersCalleeSaved, "four"), 4u);
  const auto clobbered = CheckLastCallPreservedRegisters();
  EXPECT_FALSE(clobbered.preserved);
#ifdef __x86_64__
  EXPECT_STREQ(clobbered.firstChanged, "RBX");
#else
  EXPECT_STREQ(clobbered.firstChanged, "EBX");
#endif
  EXPECT_EQ(CallCandidate(StrLen_Broken_PopsTooMuch, "four"), 4u);
  EXPECT_FALSE(CheckLastCallPreservedRegisters().preserved);
  // The harness's own working values survived both.
  volatile int sum = 0;
  for (int i = 0; i < 100; ++i) sum = sum + CallCandidate(StrLen_Broken_ClobbersCalleeSaved, "ab");
  EXPECT_EQ(sum, 200);
}

// The plain case: tests/platform/guarded_call_test.cpp.
TEST(FaultGuard, TwoCallVariantGuardsLikeOne) {
  const RepeatedCall differing = CallCandidateTwice(StrLen_Broken_SecondCallDiffers, "abc");
  EXPECT_EQ(differing.first + 1, differing.second);
  // An unbalanced stack or a clobbered register in either call is seen, and both calls still run.
  for (TStrLenFunction broken : {StrLen_Broken_PopsTooMuch, StrLen_Broken_ClobbersCalleeSaved}) {
    const RepeatedCall calls = CallCandidateTwice(broken, "four");
    EXPECT_EQ(calls.first, 4u);
    EXPECT_EQ(calls.second, 4u);
    EXPECT_FALSE(CheckLastCallPreservedRegisters().preserved);
  }
  EXPECT_EQ(FaultOf(StrLen_Broken_Ud2), SIGILL);
}

TEST(FaultGuard, UnguardedFaultTakesTheDefaultAction) {
  EXPECT_EXIT(
      {
        PrepareCandidateThread();
        CallCandidate(StrLen_Broken_Ud2, "");
      },
      testing::KilledBySignal(SIGILL), "");
}

}  // namespace
}  // namespace strlenbv
