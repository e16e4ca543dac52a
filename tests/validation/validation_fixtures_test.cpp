// The seventeen tests against broken candidates: each fails at the test that guards its fault, shows
// a message only when asked, and leaves the harness able to validate the next candidate.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "candidates/call_convention.h"
#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "platform/x87.h"
#include "tests/fixtures/broken_candidates.h"
#include "validation/contract_audit.h"
#include "validation/floating_point_control.h"
#include "validation/test_sizes.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

class RecordingReporter : public ValidationReporter {
 public:
  explicit RecordingReporter(bool show) : show_(show) {}
  bool ShowErrorDialog() const override { return show_; }
  void ShowFailureMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;

 private:
  bool show_;
};

struct Outcome {
  bool passed = false;
  bool threw = false;
  int reported = 0;
};

Outcome Validate(TStrLenFunction candidate, RecordingReporter& reporter) {
  ValidationTests tests(candidate, reporter);
  Outcome outcome;
  try {
    outcome.passed = tests.RunAll();
  } catch (const CandidateFault&) {
    outcome.threw = true;
  }
  outcome.reported = tests.LastReportedTest();
  return outcome;
}

// Wrong only for three-character strings: fails test 2 on "BAX".
uint32_t STRLENBV_CANDIDATE_CC WrongForThree(const char* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n == 3 ? 4 : n;
}

struct BrokenCase {
  const char* name;
  TStrLenFunction candidate;
  int firstTest;  // the report names a test in first..lastTest
  int lastTest;
  bool throws;  // the report's repeated call faults again, so the fault leaves the tests
};

const BrokenCase kBrokenCases[] = {
    {"PlusOne", StrLen_Broken_PlusOne, 1, 1, false},
    {"Aligned4Only", StrLen_Broken_Aligned4Only, 3, 4, false},
    {"Reads16", StrLen_Broken_Reads16, 8, 8, true},
    {"SecondCallDiffers", StrLen_Broken_SecondCallDiffers, 9, 12, false},
    {"ClobbersCalleeSaved", StrLen_Broken_ClobbersCalleeSaved, 1, 7, false},
    {"MmxNoEmms", StrLen_Broken_MmxNoEmms, 7, 7, false},
    {"PopsTooMuch", StrLen_Broken_PopsTooMuch, 1, 7, false},
    {"Ud2", StrLen_Broken_Ud2, 1, 1, true},
    {"WrongForThree", WrongForThree, 2, 2, false},
};

class BrokenCandidate : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCandidate, FailsAtItsTestAndTheHarnessSurvives) {
  const BrokenCase& c = GetParam();
  RecordingReporter silent(false);
  const Outcome outcome = Validate(c.candidate, silent);
  EXPECT_FALSE(outcome.passed);
  EXPECT_EQ(outcome.threw, c.throws);
  EXPECT_GE(outcome.reported, c.firstTest);
  EXPECT_LE(outcome.reported, c.lastTest);
  EXPECT_TRUE(silent.messages.empty()) << "a message without the check box";

  // Right afterwards the reference passes the tests of exact lengths, preserved state and guard pages.
  RecordingReporter reporter(true);
  ValidationTests reference(StrLen_RTL, reporter);
  for (int number : {1, 2, 3, 4, 7, 8, 13, 14}) {
    EXPECT_TRUE(reference.RunTest(number)) << "test " << number << " after " << c.name;
  }
  EXPECT_TRUE(reporter.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenCandidate, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& info) {
                           return std::string(info.param.name);
                         });

// A call that breaks the contract where only the thunk sees it, or a wrong length in the tests that
// used to look only for faults, fails the test it is in with that test's own message on the string of
// the first such call; the reference then passes test 7 as before. The C-convention routines go through
// their own thunks on i386 (on x86-64 the convention is the candidate contract).
struct ContractCase {
  const char* name;
  TStrLenFunction candidate;
  bool cConvention;
  int test;
  const char* text;  // the failing string, null where the test's draws make it
};

template <class F>
TStrLenFunction AsCandidate(F* routine) {
  return reinterpret_cast<TStrLenFunction>(reinterpret_cast<void (*)()>(routine));
}

const std::string kThousandT(1000, 'T');

const ContractCase kContractCases[] = {
    {"ClobbersFromLength1000", StrLen_Broken_ClobbersFromLength1000, false, 3, kThousandT.c_str()},
    {"ZeroesCountIfFourEqual", StrLen_Broken_ZeroesCountIfFourEqual, false, 3, "TTTT"},
    {"ReturnsStackMoved", StrLen_Broken_ReturnsStackMoved, false, 1, ""},
    {"SetsDirectionFlag", StrLen_Broken_SetsDirectionFlag, false, 1, ""},
    {"LeavesAlignmentCheck", StrLen_Broken_LeavesAlignmentCheck, false, 2, "A"},
    {"ClobbersCalleeSavedIn8", StrLen_Broken_ClobbersCalleeSaved, false, 8, "x"},
    {"ClobbersCalleeSavedIn11", StrLen_Broken_ClobbersCalleeSaved, false, 11, ""},
    {"ClobbersCalleeSavedIn13", StrLen_Broken_ClobbersCalleeSaved, false, 13, "XX"},
    {"ClobbersCalleeSavedIn16", StrLen_Broken_ClobbersCalleeSaved, false, 16, ""},
    {"WrongAtPageEnd", StrLen_Broken_WrongAtPageEnd, false, 14, "X"},
    {"PlusOneIn15", StrLen_Broken_PlusOne, false, 15, ""},
    {"PlusOneIn16", StrLen_Broken_PlusOne, false, 16, ""},
    {"PlusOneIn17", StrLen_Broken_PlusOne, false, 17, ""},
    {"CPopsArgument", AsCandidate(StrLen_BrokenC_PopsArgument), true, 1, ""},
    {"CClobbersBxInTheRepeatCheck", AsCandidate(StrLen_BrokenC_ClobbersBx), true, 9, nullptr},
};

class ContractBreaker : public testing::TestWithParam<ContractCase> {};

TEST_P(ContractBreaker, FailsTheTestItIsInWithThatTestsMessage) {
  const ContractCase& c = GetParam();
  std::optional<CConventionMark> mark;
  if (c.cConvention) mark.emplace(c.candidate);
  RecordingReporter reporter(true);
  ValidationTests tests(c.candidate, reporter);
  EXPECT_FALSE(tests.RunTest(c.test));
  EXPECT_EQ(tests.LastReportedTest(), c.test);
  ASSERT_EQ(reporter.messages.size(), 1u);
  const std::string prefix = "Function failed in Validate" + std::to_string(c.test) + " String: ";
  if (c.text != nullptr) {
    EXPECT_EQ(reporter.messages[0], prefix + c.text);
  } else {
    EXPECT_EQ(reporter.messages[0].substr(0, prefix.size()), prefix);
  }
  RecordingReporter after(true);
  EXPECT_TRUE(ValidationTests(StrLen_RTL, after).RunTest(7)) << "after " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ContractBreaker, testing::ValuesIn(kContractCases),
                         [](const testing::TestParamInfo<ContractCase>& info) {
                           return std::string(info.param.name);
                         });

uint32_t ByteCount(const char* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Leaves DF set after the one call on a five-byte string: the call to find among a batch's.
uint32_t STRLENBV_CANDIDATE_CC SetsDirectionFlagAtLength5(const char* s) {
  const uint32_t n = ByteCount(s);
  if (n == 5) asm volatile("std");
  return n;
}

uint32_t STRLENBV_CANDIDATE_CC FaultsAtLength7(const char* s) {
  const uint32_t n = ByteCount(s);
  if (n == 7) __builtin_trap();
  return n;
}

// The long sweeps run their calls in batches: the first call that breaks the contract, gets a wrong
// result or faults still fails the test it is in, named by its string's length. Test 4's string at
// offset i has length 9999 - i; test 11's is empty; in test 5 the first seven-byte string is at L = 8.
struct BatchCase {
  const char* name;
  TStrLenFunction candidate;
  bool cConvention;
  int test;
  const char* firstFailure;  // its start
  bool throws;
};

const BatchCase kBatchCases[] = {
    {"WrongForThreeIn4", WrongForThree, false, 4, "Function failed in Validate4 String: length 3 ", false},
    {"ClobbersIn4", StrLen_Broken_ClobbersFromLength1000, false, 4,
     "Function failed in Validate4 String: length 9999 ", false},
    {"StackMovedIn4", StrLen_Broken_ReturnsStackMoved, false, 4,
     "Function failed in Validate4 String: length 9999 ", false},
    {"DirectionFlagAtLength5In4", SetsDirectionFlagAtLength5, false, 4,
     "Function failed in Validate4 String: length 5 ", false},
    {"AlignmentCheckIn9", StrLen_Broken_LeavesAlignmentCheck, false, 9,
     "Function failed in Validate9 String: ", false},
    {"DirectionFlagIn11", StrLen_Broken_SetsDirectionFlag, false, 11,
     "Function failed in Validate11 String: length 0 ", false},
    {"PopsTooMuchIn11", StrLen_Broken_PopsTooMuch, false, 11,
     "Function failed in Validate11 String: length 0 ", false},
    {"FaultsAtLength7In5", FaultsAtLength7, false, 5,
     "Function failed in Validate on exception5 String: length 7 at page offset ", true},
    {"CPopsArgumentIn4", AsCandidate(StrLen_BrokenC_PopsArgument), true, 4,
     "Function failed in Validate4 String: length 9999 ", false},
    {"CClobbersBxIn11", AsCandidate(StrLen_BrokenC_ClobbersBx), true, 11,
     "Function failed in Validate11 String: length 0 ", false},
    // The second call of each repeat step breaks the rule, the first keeps it.
    {"ClobbersInEverySecondCallIn11", StrLen_Broken_ClobbersInEverySecondCall, false, 11,
     "Function failed in Validate11 String: length 0 ", false},
};

class BatchedCalls : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchedCalls, FailTheTestOnTheStringOfTheFirstBadCall) {
  const BatchCase& c = GetParam();
  std::optional<CConventionMark> mark;
  if (c.cConvention) mark.emplace(c.candidate);
  StrLenBV_FixtureCalls = 0;
  RecordingReporter reporter(false);
  ValidationTests tests(c.candidate, reporter);
  bool passed = false, threw = false;
  try {
    passed = tests.RunTest(c.test);
  } catch (const CandidateFault&) {
    threw = true;
  }
  EXPECT_FALSE(passed);
  EXPECT_EQ(threw, c.throws);
  EXPECT_EQ(tests.LastReportedTest(), c.test);
  EXPECT_EQ(tests.FirstFailure().substr(0, std::strlen(c.firstFailure)), c.firstFailure);

  RecordingReporter after(true);
  EXPECT_TRUE(ValidationTests(StrLen_RTL, after).RunTest(4)) << "after " << c.name;
  EXPECT_TRUE(after.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BatchedCalls, testing::ValuesIn(kBatchCases),
                         [](const testing::TestParamInfo<BatchCase>& info) {
                           return std::string(info.param.name);
                         });

// A routine that breaks the rule only in each repeat step's second call fails test 9 on the string of
// the first such call, the batch's first (one byte shorter than the trial's drawn length).
TEST(BatchedCalls, ASecondCallThatChangesARegisterIsNamedByItsOwnString) {
  const uint32_t drawnLength = [] {
    RandomState = 7;
    return test_sizes::kTest9MinLength + RandomBelow(test_sizes::kTest9Bound - test_sizes::kTest9MinLength);
  }();
  const std::string expected =
      "Function failed in Validate9 String: length " + std::to_string(drawnLength - 1) + " ";
  StrLenBV_FixtureCalls = 0;
  RandomState = 7;
  RecordingReporter reporter(false);
  ValidationTests tests(StrLen_Broken_ClobbersInEverySecondCall, reporter);
  EXPECT_FALSE(tests.RunTest(9));
  EXPECT_EQ(tests.FirstFailure().substr(0, expected.size()), expected);
}

TEST(ValidationTests, CConventionRoutinePassesThroughItsOwnThunks) {
  const TStrLenFunction routine = AsCandidate(StrLen_FixtureC_ByteScan);
  const CConventionMark mark(routine);
#ifdef __i386__
  EXPECT_EQ(ConventionOf(routine), CallConvention::kC);
#endif
  RecordingReporter reporter(true);
  ValidationTests tests(routine, reporter);
  for (int number : {1, 2, 4, 7, 9, 14}) EXPECT_TRUE(tests.RunTest(number)) << number;
  EXPECT_TRUE(reporter.messages.empty());
}

// The audit sees a C-convention routine's own stack pointer and registers, as it sees a candidate's.
TEST(ContractAudit, SeesWhatACConventionRoutineLeaves) {
#ifdef __x86_64__
  const std::string moved = "RSP off by +8", clobbered = "RBX changed";
#else
  const std::string moved = "ESP off by +4", clobbered = "EBX changed";
#endif
  const struct {
    TStrLenFunction routine;
    std::string deviation;  // the start of the first, empty for none
  } cases[] = {{AsCandidate(StrLen_FixtureC_ByteScan), ""},
               {AsCandidate(StrLen_BrokenC_PopsArgument), moved},
               {AsCandidate(StrLen_BrokenC_ClobbersBx), clobbered}};
  for (const auto& c : cases) {
    const CConventionMark mark(c.routine);
    const std::vector<std::string> deviations = AuditCandidate(c.routine);
    if (c.deviation.empty()) {
      EXPECT_TRUE(deviations.empty()) << deviations.front();
    } else {
      ASSERT_FALSE(deviations.empty()) << c.deviation;
      EXPECT_EQ(deviations.front().substr(0, c.deviation.size()), c.deviation);
    }
  }
}

TEST(ValidationMessages, ShownWithTheCheckBoxAndNamingTestAndString) {
  RecordingReporter reporter(true);
  EXPECT_EQ(Validate(WrongForThree, reporter).reported, 2);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0], "Function failed in Validate2 String: BAX");

  reporter.messages.clear();
  EXPECT_EQ(Validate(StrLen_Broken_PlusOne, reporter).reported, 1);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0], "Function failed in Validate1 String: ");
}

TEST(ValidationMessages, FaultRepeatedByTheReportShowsNothing) {
  RecordingReporter reporter(true);
  const Outcome outcome = Validate(StrLen_Broken_Reads16, reporter);
  EXPECT_TRUE(outcome.threw);
  EXPECT_EQ(outcome.reported, 8);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST(ValidationMessages, ExceptionVariantWhenOnlyTheFirstCallFaults) {
  // Faults on the first call only: the repeated call returns, so the exception message is shown.
  static int calls = 0;
  calls = 0;
  auto faultsOnce = [](const char* s) STRLENBV_CANDIDATE_CC -> uint32_t {
    if (calls++ == 0) asm volatile("ud2");
    return static_cast<uint32_t>(std::strlen(s));
  };
  RecordingReporter reporter(true);
  const Outcome outcome = Validate(static_cast<TStrLenFunction>(faultsOnce), reporter);
  EXPECT_FALSE(outcome.passed);
  EXPECT_FALSE(outcome.threw);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0], "Function failed in Validate on exception1 String: ");
}

// MMX state left without EMMS marks every x87 register in use: tests 1 to 6 let it pass, and test 7's x87
// sequence finds the full stack. Any other change of the stack fails at the call that made it.
TEST(ValidationTests, MmxWithoutEmmsPassesTheFirstSixTestsAndFailsTheSeventh) {
  RecordingReporter reporter(false);
  for (int test = 1; test <= 6; ++test) {
    ValidationTests tests(StrLen_Broken_MmxNoEmms, reporter);
    EXPECT_TRUE(tests.RunTest(test)) << "test " << test << ": " << tests.FirstFailure();
  }
  ValidationTests seventh(StrLen_Broken_MmxNoEmms, reporter);
  EXPECT_FALSE(seventh.RunTest(7));
  EXPECT_EQ(seventh.LastReportedTest(), 7);
}

// A progress report between two calls computes in x87 arithmetic, as a view's percentage may.
class FloatingProgress : public TestProgress {
 public:
  void TestAdvanced(int /*number*/, long long done, long long total) override {
    volatile long double share = static_cast<long double>(done) / static_cast<long double>(total);
    shares += share;
    ++reports;
  }
  bool StopBeforeTest(int /*number*/) override { return false; }
  long double shares = 0;
  int reports = 0;
};

// Regression: the first report after a call that left MMX state without EMMS overflowed the x87
// stack under the candidate's unmasked invalid operation, and the run died of SIGFPE.
TEST(ValidationTests, ProgressReportsBetweenCallsComputeAndTheChecksStillSeeWhatTheCandidateLeft) {
  RecordingReporter reporter(false);
  for (int test : {5, 7}) {  // 5 reports inside the test and tolerates MMX state; 7 fails on it
    SCOPED_TRACE(test);
    ValidationTests tests(StrLen_Broken_MmxNoEmms, reporter);
    FloatingProgress progress;
    tests.SetProgress(&progress);
    EXPECT_EQ(tests.RunTest(test), test == 5) << tests.FirstFailure();
    EXPECT_GT(progress.reports, test == 5 ? 2 : 0);
  }
}

TEST(CandidateFloatingPointAside, GivesTheScopeTheResetStateAndPutsTheCandidatesStateBack) {
  ResetFloatingPointState();
  const FloatingPointControl reset = ReadFloatingPointControl();
  // Round toward zero, every exception masked, flush to zero, two registers in use.
  const uint16_t cw = 0x1F7F;
  const uint32_t mxcsr = 0x9F80;
  asm volatile("fldcw %0\n\tldmxcsr %1\n\tfld1\n\tfldz" : : "m"(cw), "m"(mxcsr));
  const FloatingPointControl left = ReadFloatingPointControl();
  FloatingPointControl inside;
  volatile long double sum = 0;
  {
    const CandidateFloatingPointAside aside;
    inside = ReadFloatingPointControl();
    for (int i = 0; i < 16; ++i) sum = sum + 1.5L;
  }
  const FloatingPointControl after = ReadFloatingPointControl();
  ResetFloatingPointState();
  EXPECT_NE(left, reset);
  EXPECT_NE(left.tagWord, 0xFFFF);
  EXPECT_EQ(inside, reset);
  EXPECT_EQ(after, left);
  EXPECT_EQ(sum, 24.0L);
}

}  // namespace
}  // namespace strlenbv
