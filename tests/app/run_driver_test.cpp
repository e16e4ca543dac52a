// The run driver's count of work done, as a view hears it, and the stop of a lone validation between
// two of its tests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/workbench.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/fake_machine_texts.h"
#include "tests/support/recording_view.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/word_strlen.h"

namespace strlenbv {
namespace {

// Holds its caller at each call while `held` is set; otherwise right.
std::atomic<bool> held{false};
uint32_t STRLENBV_CANDIDATE_CC HeldThenRight(const char* s) {
  while (held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

class ProgressView : public testing_support::RecordingView {
 public:
  void ShowProgress(const RunProgress& progress) override {
    std::lock_guard lock(mutex);
    heard.push_back(progress);
    last = progress;
  }
  RunProgress Last() {
    std::lock_guard lock(mutex);
    return last;
  }
  std::mutex mutex;
  std::vector<RunProgress> heard;
  RunProgress last;
};

// Each faults at its first call, so that validations and benchmarks end at once.
std::vector<CandidateRow> QuickRows() {
  return {{0, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
          {1, "StrLen_Broken_ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer},
          {2, "StrLen_Broken_RecursesForever", StrLen_Broken_RecursesForever}};
}

class RunDriverTest : public ::testing::Test {
 protected:
  explicit RunDriverTest(std::vector<CandidateRow> rows = QuickRows())
      : counter_({1000}), workbench_(view_, std::move(rows), counter_) {
    workbench_.SetMachineTexts(testing_support::FakeMachineTexts());
    workbench_.FormCreate();
  }
  testing_support::ScratchDirectory directory_;
  ProgressView view_;
  testing_support::FakeCounter counter_;
  Workbench workbench_;
};

TEST_F(RunDriverTest, EveryRunCountsItsStepsFinishedAndEndsWithNoRunGoing) {
  const struct {
    const char* what;
    std::function<void(Workbench&)> run;
    RunKind command;
    int total;
  } cases[] = {
      {"Validate All", [](Workbench& w) { w.ValidateAllButtonClick(); }, RunKind::Validate, 3},
      {"Validate All on workers",
       [](Workbench& w) {
         w.ValidationJobs = 2;
         w.ValidateAllButtonClick();
         w.ValidationJobs = 1;
       },
       RunKind::Validate, 3},
      {"validate of chosen rows",
       [](Workbench& w) {
         w.Run({RunKind::Validate, false, {2, 0}, 1});
       },
       RunKind::Validate, 2},
      {"Benchmark All", [](Workbench& w) { w.RunAllBenchmarksButtonClick(); }, RunKind::Bench, 3},
      {"Bench Test", [](Workbench& w) { w.BenchTestButtonClick(); }, RunKind::BenchTest, 8},
      {"Align Check", [](Workbench& w) { w.AlignCheckButtonClick(); }, RunKind::AlignCheck, 3},
      {"audit",
       [](Workbench& w) {
         w.Run({RunKind::Audit, true, {}, 1});
       },
       RunKind::Audit, 3},
      {"benchmark in rounds",
       [](Workbench& w) {
         RunRequest request{RunKind::Bench, false, {0, 2}, 1};
         request.rounds = 2;
         w.Run(request);
       },
       RunKind::Bench, 4},
      {"sweep",
       [](Workbench& w) {
         RunRequest request{RunKind::Sweep, false, {0, 1, 2}, 1};
         request.sweep.lengthLast = 1;
         request.sweep.offsetLast = 0;
         request.sweep.rounds = 1;
         w.Run(request);
       },
       RunKind::Sweep, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view_.heard.clear();
    workbench_.ClearButtonClick();  // a ranking takes no validation lines
    c.run(workbench_);
    ASSERT_GE(view_.heard.size(), 2u);
    EXPECT_FALSE(view_.heard.back().Going());
    int done = 0;
    for (size_t i = 0; i + 1 < view_.heard.size(); ++i) {
      const RunProgress& p = view_.heard[i];
      ASSERT_TRUE(p.Going());
      EXPECT_EQ(p.command, c.command);
      EXPECT_EQ(p.total, c.total);
      EXPECT_GE(p.done, done) << "the count never goes back";
      done = p.done;
    }
    EXPECT_EQ(done, c.total) << "the last report before the end counts every step";
  }
}

class LoneValidationTest : public RunDriverTest {
 protected:
  // Passes tests 1 to 7, fails test 8.
  LoneValidationTest() : RunDriverTest({{0, "StrLen_Broken_Reads16", StrLen_Broken_Reads16}}) {}
};

TEST_F(LoneValidationTest, ReportsItsTestsInOrderUpToTheOneThatFailed) {
  workbench_.ValidateButtonClick();
  std::vector<int> tests;
  for (const RunProgress& p : view_.heard) {
    if (p.test == 0) continue;
    EXPECT_GE(p.testPercent, 0);
    EXPECT_LE(p.testPercent, 100);
    if (tests.empty() || tests.back() != p.test) tests.push_back(p.test);
  }
  EXPECT_EQ(tests, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(
      workbench_.ReportRichEdit.Lines().back().substr(workbench_.ReportRichEdit.Lines().back().rfind('\t')),
      "\tFailed");
}

class LoneValidationStopTest : public RunDriverTest {
 protected:
  LoneValidationStopTest() : RunDriverTest({{0, "StrLen_HeldThenRight", HeldThenRight}}) {}
  void TearDown() override { held = false; }
};

// A stop asked for while test 1 runs ends the validation before test 2; the line says so, never
// "Passed", and a Validate writes no log. The button and a validate of one chosen row alike.
TEST_F(LoneValidationStopTest, EndsAtTheNextTestBoundaryWithAStoppedLine) {
  const struct {
    const char* what;
    std::function<void(Workbench&)> run;
  } cases[] = {
      {"Validate button", [](Workbench& w) { w.ValidateButtonClick(); }},
      {"validate of one chosen row",
       [](Workbench& w) {
         w.Run({RunKind::Validate, false, {0}, 1});
       }},
      {"the button's request", [](Workbench& w) { w.Run(w.ButtonRequest(RunKind::Validate, false)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    workbench_.ClearButtonClick();
    view_.heard.clear();
    view_.last = RunProgress{};
    struct Heard : CandidateObserver {
      void OnCandidateOutcome(const CandidateOutcome& o) override { outcomes.push_back(o); }
      std::vector<CandidateOutcome> outcomes;
    } heard;
    const ObserverScope observing(workbench_, heard);
    held = true;
    std::thread run([&] { c.run(workbench_); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (view_.Last().test != 1 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(view_.Last().test, 1);
    workbench_.RequestStop();
    held = false;
    run.join();
    EXPECT_EQ(workbench_.ReportRichEdit.Lines(),
              std::vector<std::string>{std::string("StrLen_HeldThenRight\t") + AlignmentDigit(HeldThenRight) +
                                       "\tStopped"});
    ASSERT_EQ(heard.outcomes.size(), 1u);
    EXPECT_TRUE(heard.outcomes[0].stopped);
    EXPECT_TRUE(heard.outcomes[0].failed);
    EXPECT_EQ(workbench_.ValidateButton.caption, "Validate");
    EXPECT_FALSE(std::filesystem::exists(workbench_.ValidationLogName));
    std::lock_guard lock(view_.mutex);
    for (const RunProgress& p : view_.heard) EXPECT_LE(p.test, 1) << "no test after the stop";
  }
}

class BenchmarkProgressTest : public RunDriverTest {
 protected:
  BenchmarkProgressTest() : RunDriverTest({{0, "WordStrLen", testing_support::WordStrLen}}) {}
};

TEST_F(BenchmarkProgressTest, ABenchmarkCountsTheRepetitionsOfBothWorkloads) {
  workbench_.BenchmarkButtonClick();
  int repetition = 0;
  for (const RunProgress& p : view_.heard) {
    if (p.repetitions == 0) continue;
    EXPECT_EQ(p.repetitions, 2 * RepeatCount);
    EXPECT_GE(p.repetition, repetition);
    repetition = p.repetition;
  }
  EXPECT_EQ(repetition, 2 * RepeatCount);
}

}  // namespace
}  // namespace strlenbv
