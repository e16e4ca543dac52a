// The Windows fault guard and call thunk: each processor fault of a candidate arrives as the
// CandidateFault a POSIX system would give, the harness survives it (twice in a row), and the thunk
// names the preserved register a candidate changed.
#include "platform/fault_guard.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "candidates/call_convention.h"
#include "candidates/candidate_caller.h"
#include "candidates/registry.h"
#include "platform/call_thunk.h"

extern "C" {
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_ChangesDi(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_PopsTooMuch(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_Ud2(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_DividesByZero(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_RecursesForever(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_AlignmentCheck(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_X87Invalid(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_SimdInvalid(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_LeavesDirectionSet(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_PopsTwoTooMany(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_ChangesDiAtLength3(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_PopsTooMuchAtLength3(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_SetsDirectionAtLength3(const char*);
#ifdef _WIN64
uint32_t StrLen_WinBroken_ChangesXmm6(const char*);
uint32_t StrLen_WinBroken_ChangesXmm15(const char*);
uint32_t StrLen_WinBroken_ChangesXmm15AtLength3(const char*);
#endif
}

namespace strlenbv {
namespace {

struct Outcome {
  int signal = 0;  // 0: the call returned
  int code = 0;
  std::string message;
};

Outcome CallGuarded(TStrLenFunction candidate, const char* s = "abc") {
  try {
    RunGuarded([&] { CallCandidate(candidate, s); });
  } catch (const CandidateFault& fault) {
    return {fault.info().signal, fault.info().code, fault.what()};
  }
  return {};
}

TEST(WindowsFaultGuard, EachProcessorFaultBecomesItsException) {
  const struct {
    const char* name;
    TStrLenFunction candidate;
    int signal;
    int code;  // checked where not 0
    const char* message;
  } cases[] = {
      {"invalid opcode", StrLen_WinBroken_Ud2, SIGILL, 0, "Privileged or illegal instruction"},
      {"integer division by zero", StrLen_WinBroken_DividesByZero, SIGFPE, FPE_INTDIV,
       "Integer divide by zero"},
      {"endless recursion", StrLen_WinBroken_RecursesForever, SIGSEGV, 0, "Access violation"},
      {"x87 invalid operation", StrLen_WinBroken_X87Invalid, SIGFPE, FPE_FLTINV,
       "Invalid floating point operation"},
      {"SIMD invalid operation", StrLen_WinBroken_SimdInvalid, SIGFPE, FPE_FLTINV,
       "Invalid floating point operation"},
  };
  // Twice: the second fault of a kind on the same thread must be caught as well (a stack overflow
  // takes the stack's guard page with it).
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const Outcome outcome = CallGuarded(c.candidate);
      EXPECT_EQ(outcome.signal, c.signal);
      if (c.code != 0) {
        EXPECT_EQ(outcome.code, c.code);
      }
      EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
      // The harness goes on with a working candidate.
      uint32_t length = 0;
      RunGuarded([&] { length = CallCandidate(StrLen_RTL, "12345"); });
      EXPECT_EQ(length, 5u);
    }
  }
}

// The guard claims what software raises inside a candidate (the DLL tests), but not the harness's own
// C++ exceptions thrown in its body, nor the notices for a debugger the system handles itself.
TEST(WindowsFaultGuard, LeavesTheHarnessesOwnExceptionsAlone) {
  EXPECT_THROW(RunGuarded([] { throw std::length_error("the harness's own"); }), std::length_error);
  bool returned = false;
  RunGuarded([&] {
    OutputDebugStringA("a notice for a debugger\n");
    returned = true;
  });
  EXPECT_TRUE(returned);
  // The guard still works after both.
  EXPECT_EQ(CallGuarded(StrLen_WinBroken_Ud2).signal, SIGILL);
}

bool FlagSet(uintptr_t flag) {
  uintptr_t flags;
#ifdef __x86_64__
  asm volatile("pushfq\n\tpopq %0" : "=r"(flags));
#else
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
#endif
  return (flags & flag) != 0;
}

bool AlignmentCheckSet() {
  return FlagSet(STRLENBV_EFLAGS_AC);
}

// Windows raises a misaligned access under EFLAGS.AC as a fault; Wine clears the flag and lets the
// access complete. Either way the harness must go on without the flag.
TEST(WindowsFaultGuard, AlignmentCheckEndsAsAFaultOrNotAtAll) {
  for (int round = 0; round < 2; ++round) {
    const Outcome outcome = CallGuarded(StrLen_WinBroken_AlignmentCheck);
    if (outcome.signal != 0) {
      EXPECT_EQ(outcome.signal, SIGBUS);
      EXPECT_NE(outcome.message.find("Misaligned data access"), std::string::npos) << outcome.message;
    }
    EXPECT_FALSE(AlignmentCheckSet());
  }
}

TEST(WindowsFaultGuard, ThunkNamesTheChangedRegister) {
  const struct {
    TStrLenFunction candidate;
    const char* changed;
  } cases[] = {
#ifdef _WIN64
      {StrLen_WinBroken_ChangesDi, "RDI"},         {StrLen_WinBroken_PopsTooMuch, "RSP"},
      {StrLen_WinBroken_ChangesXmm6, "XMM6"},      {StrLen_WinBroken_ChangesXmm15, "XMM15"},
#else
      {StrLen_WinBroken_ChangesDi, "EDI"},
      {StrLen_WinBroken_PopsTooMuch, "ESP"},
#endif
      {StrLen_WinBroken_LeavesDirectionSet, "DF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changed);
    EXPECT_EQ(CallGuarded(c.candidate).signal, 0);
    const PreservedRegisterCheck check = CheckLastCallPreservedRegisters();
    EXPECT_FALSE(check.preserved);
    ASSERT_NE(check.firstChanged, nullptr);
    EXPECT_STREQ(check.firstChanged, c.changed);
    // A correct candidate right after is clean again.
    EXPECT_EQ(CallGuarded(StrLen_RTL).signal, 0);
    EXPECT_TRUE(CheckLastCallPreservedRegisters().preserved);
  }
}

// The batches check the contract after every call: a routine that breaks it on one string only ends
// the batch at that step and is named as a lone call would be. Step i over ten bytes takes the string
// of 9 - i bytes, so the three-byte one is step 6.
TEST(WindowsFaultGuard, BatchesStopAtTheCallThatBreaksTheContract) {
  const char text[] = "123456789";
  constexpr uint32_t kSteps = sizeof text;
  constexpr uint32_t kBreakingStep = 6;
  const struct {
    TStrLenFunction candidate;
    const char* changed;
  } cases[] = {
#ifdef _WIN64
      {StrLen_WinBroken_ChangesDiAtLength3, "RDI"},
      {StrLen_WinBroken_PopsTooMuchAtLength3, "RSP"},
      {StrLen_WinBroken_ChangesXmm15AtLength3, "XMM15"},
#else
      {StrLen_WinBroken_ChangesDiAtLength3, "EDI"},
      {StrLen_WinBroken_PopsTooMuchAtLength3, "ESP"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changed);
    const CandidateCaller caller(c.candidate);
    uint32_t swept = 0, repeated = 0, word = 0;
    ClearContractViolations();
    RunGuarded([&] { swept = caller.Sweep(text, kSteps); });
    EXPECT_EQ(swept, kBreakingStep);
    EXPECT_STREQ(CheckLastCallPreservedRegisters().firstChanged, c.changed);
    EXPECT_EQ(FirstContractViolation(), text + kBreakingStep);
    ClearContractViolations();
    RunGuarded([&] { repeated = caller.Repeat(text, 1, &word, kSteps); });
    EXPECT_EQ(repeated, kBreakingStep);
    EXPECT_EQ(word, kBreakingStep);
    EXPECT_STREQ(CheckLastCallPreservedRegisters().firstChanged, c.changed);
    EXPECT_EQ(FirstContractViolation(), text + kBreakingStep);
  }

  // A correct routine makes every step; a flag left set is found once, at the batch's end, and cleared.
  const CandidateCaller rtl(StrLen_RTL);
  const CandidateCaller direction(StrLen_WinBroken_SetsDirectionAtLength3);
  uint32_t swept = 0, repeated = 0, word = 0, flagged = 0;
  bool rtlLeftFlags = true;
  ClearContractViolations();
  RunGuarded([&] {
    swept = rtl.Sweep(text, kSteps);
    repeated = rtl.Repeat(text, 1, &word, kSteps);
    rtlLeftFlags = LastBatchLeftFlags();
    flagged = direction.Sweep(text, kSteps);
  });
  EXPECT_EQ(swept, kSteps);
  EXPECT_EQ(repeated, kSteps);
  EXPECT_EQ(word, kSteps - 1);
  EXPECT_FALSE(rtlLeftFlags);
  EXPECT_EQ(flagged, kSteps);
  EXPECT_TRUE(LastBatchLeftFlags());
  EXPECT_EQ(FirstContractViolation(), nullptr);
  EXPECT_FALSE(FlagSet(STRLENBV_EFLAGS_DF));
}

TEST(WindowsFaultGuard, ThunkMarksTheFirstCallThatBrokeTheContract) {
  const char* const bad = "broken here";
  ClearContractViolations();
  RunGuarded([&] {
    CallCandidate(StrLen_RTL, "fine");
    CallCandidate(StrLen_WinBroken_ChangesDi, bad);
    CallCandidate(StrLen_WinBroken_LeavesDirectionSet, "later");
    CallCandidate(StrLen_RTL, "fine again");
  });
  EXPECT_EQ(FirstContractViolation(), bad);
  ClearContractViolations();
  EXPECT_EQ(FirstContractViolation(), nullptr);
}

#ifdef __i386__
// A plain C routine: its argument on the stack.
uint32_t CConventionLength(const char* s) {
  return static_cast<uint32_t>(std::strlen(s));
}

TEST(WindowsFaultGuard, CConventionThunksCallWithTheArgumentOnTheStackAndCheckAlike) {
  const auto c = reinterpret_cast<TStrLenFunction>(CConventionLength);
  const CConventionMark mark(c);
  const CandidateCaller caller(c);
  ASSERT_TRUE(caller.CConvention());
  RepeatedCall both{};
  uint32_t once = 0;
  RunGuarded([&] {
    once = caller.Call("abcde");
    both = caller.CallTwice("abcdefg");
  });
  EXPECT_EQ(once, 5u);
  EXPECT_EQ(both.first, 7u);
  EXPECT_EQ(both.second, 7u);
  EXPECT_TRUE(CheckLastCallPreservedRegisters().preserved);
  const char text[] = "123456789";
  uint32_t swept = 0, repeated = 0, word = 0;
  RunGuarded([&] {
    swept = caller.Sweep(text, sizeof text);
    repeated = caller.Repeat(text, 1, &word, sizeof text);
  });
  EXPECT_EQ(swept, sizeof text);
  EXPECT_EQ(repeated, sizeof text);
  EXPECT_TRUE(CheckLastCallPreservedRegisters().preserved);

  // Popping the argument slot too returns through the sentinel above it, in both variants.
  const CConventionMark brokenMark(StrLen_WinBroken_PopsTwoTooMany);
  const CandidateCaller broken(StrLen_WinBroken_PopsTwoTooMany);
  RunGuarded([&] { broken.Call("x"); });
  EXPECT_STREQ(CheckLastCallPreservedRegisters().firstChanged, "ESP");
  RunGuarded([&] { broken.CallTwice("x"); });
  EXPECT_STREQ(CheckLastCallPreservedRegisters().firstChanged, "ESP");
  RunGuarded([&] { swept = broken.Sweep(text, sizeof text); });
  EXPECT_EQ(swept, 0u);
  EXPECT_STREQ(CheckLastCallPreservedRegisters().firstChanged, "ESP");
  RunGuarded([&] { once = caller.Call("abc"); });
  EXPECT_EQ(once, 3u);
  EXPECT_TRUE(CheckLastCallPreservedRegisters().preserved);
}
#endif

}  // namespace
}  // namespace strlenbv
