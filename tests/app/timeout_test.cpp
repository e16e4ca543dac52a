// Time limits: a candidate that never returns is ended at its guard, fails, and the run goes on.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/fault_guard.h"
#include "platform/watchdog.h"
#include "tests/app/robust_support.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"

namespace strlenbv {
namespace {

using testing_support::NoticedWorkbench;
using testing_support::ScratchDirectory;
using testing_support::ValidationLine;

constexpr double kLimit = 0.2;

bool CallFaultsWithTimeout(TStrLenFunction candidate) {
  try {
    RunGuarded([&] { CallCandidate(candidate, "abc"); });
  } catch (const CandidateFault& fault) {
    return fault.info().signal == kTimeoutSignal && std::string(fault.what()) == "Time limit exceeded";
  }
  return false;
}

TEST(CandidateDeadline, EndsACandidateThatNeverReturnsAtItsGuard) {
  const auto start = std::chrono::steady_clock::now();
  {
    CandidateDeadline deadline(kLimit);
    EXPECT_TRUE(CallFaultsWithTimeout(StrLen_Broken_NeverReturns));
    EXPECT_TRUE(deadline.Expired());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, kLimit);
  EXPECT_LT(seconds, kLimit + 2.0);
  // After the deadline the thread calls candidates as before.
  uint32_t result = 0;
  RunGuarded([&] { result = CallCandidate(StrLen_RTL, "abcd"); });
  EXPECT_EQ(result, 4u);
}

// The signal may arrive while no guard is armed: the next arming fails, and once the deadline has
// ended nothing of it is left, not even a signal still pending.
TEST(CandidateDeadline, ALimitThatPassesOutsideAGuardFailsTheNextArmingOnly) {
  {
    CandidateDeadline deadline(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three resends go by, unguarded
    EXPECT_TRUE(deadline.Expired());
    EXPECT_TRUE(CallFaultsWithTimeout(StrLen_RTL));
  }
  for (int i = 0; i < 3; ++i) {
    uint32_t result = 0;
    EXPECT_NO_THROW(RunGuarded([&] { result = CallCandidate(StrLen_RTL, "ab"); }));
    EXPECT_EQ(result, 2u);
  }
}

TEST(CandidateDeadline, WithoutALimitOrBeforeItNothingHappens) {
  CandidateDeadline none(std::nullopt);
  EXPECT_FALSE(none.Expired());
  CandidateDeadline later(60.0);
  uint32_t result = 0;
  RunGuarded([&] { result = CallCandidate(StrLen_RTL, "abc"); });
  EXPECT_EQ(result, 3u);
  EXPECT_FALSE(later.Expired());
}

// A fault still ends a body under a deadline as a fault, not as a time limit.
TEST(CandidateDeadline, AFaultUnderADeadlineStaysAFault) {
  CandidateDeadline deadline(60.0);
  try {
    RunGuarded([] { CallCandidate(StrLen_Broken_Ud2, ""); });
    FAIL() << "no fault";
  } catch (const CandidateFault& fault) {
    EXPECT_EQ(fault.info().signal, SIGILL);
  }
}

// Only a thread that keeps the signal blocked past the grace period gets the unresponsive action, and
// once: a candidate that takes the resends outside its guard is no such thread.
TEST(CandidateDeadline, TheUnresponsiveActionIsForAThreadThatDoesNotTakeTheSignal) {
  std::atomic<int> actions{0};
  const auto waitPastGrace = [&] {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kUnresponsiveGraceSeconds + 1.0);
    while (std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  {
    CandidateDeadline deadline(0.05, [&] { ++actions; });
    EXPECT_TRUE(CallFaultsWithTimeout(StrLen_Broken_NeverReturns));
    waitPastGrace();
  }
  EXPECT_EQ(actions, 0);
  sigset_t timeout, previous;
  sigemptyset(&timeout);
  sigaddset(&timeout, kTimeoutSignal);
  pthread_sigmask(SIG_BLOCK, &timeout, &previous);
  {
    CandidateDeadline deadline(0.05, [&] { ++actions; });
    waitPastGrace();
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  EXPECT_EQ(actions, 1);
}

std::vector<CandidateRow> HungThenBrokenRows() {
  return {{0, "StrLen_Broken_NeverReturns", StrLen_Broken_NeverReturns},
          {1, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne},
          {2, "StrLen_Broken_NeverReturns_again", StrLen_Broken_NeverReturns}};
}

TEST(TimeLimit, ValidateAllFailsTheHungCandidatesAndGoesOn) {
  ScratchDirectory scratch;
  NoticedWorkbench w(HungThenBrokenRows());
  w.workbench.Limits.timeoutSeconds = kLimit;
  w.workbench.ValidateAllButtonClick();
  const auto& rows = w.workbench.Candidates();
  EXPECT_EQ(w.Lines(),
            (std::vector<std::string>{ValidationLine(rows[0], "Failed"), ValidationLine(rows[1], "Failed"),
                                      ValidationLine(rows[2], "Failed")}));
  EXPECT_EQ(w.notices, (std::vector<std::string>{"StrLen_Broken_NeverReturns: timed out after 0.2 s",
                                                 "StrLen_Broken_NeverReturns_again: timed out after 0.2 s"}));
}

TEST(TimeLimit, ABenchmarkThatHangsGivesItsFailureLine) {
  testing_support::FakeCounter counter;
  NoticedWorkbench w({{0, "StrLen_Broken_NeverReturns", StrLen_Broken_NeverReturns}}, counter);
  w.workbench.Limits.timeoutSeconds = kLimit;
  w.workbench.BenchmarkButtonClick();
  w.workbench.BenchmarkButtonClick();
  EXPECT_EQ(w.Lines(), std::vector<std::string>(2, "StrLen_Broken_NeverReturns\tFailed\t9999\t9999\t9999"));
  EXPECT_EQ(w.notices, std::vector<std::string>(2, "StrLen_Broken_NeverReturns: timed out after 0.2 s"));
}

}  // namespace
}  // namespace strlenbv
