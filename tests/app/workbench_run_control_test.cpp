// The control of a run from its view: "Running" shows before the run's first step, and a stop
// requested during a multi-candidate run ends it at the next candidate boundary, with the lines made
// so far and no run log; the runs of chosen rows too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/workbench.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/fake_machine_texts.h"
#include "tests/support/recording_view.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv {
namespace {

using testing_support::RecordingView;

// Each faults at its first call, so that validations and benchmarks end at once.
std::vector<CandidateRow> QuickRows() {
  return {{0, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
          {1, "StrLen_Broken_ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer},
          {2, "StrLen_Broken_RecursesForever", StrLen_Broken_RecursesForever}};
}

struct StoppedRun {
  const char* what;
  std::function<void(Workbench&)> run;
  std::function<const Button&(Workbench&)> button;
  const char* idleCaption;
  int stopAfterLines;
};

class RunControlTest : public ::testing::Test {
 protected:
  RunControlTest() : counter_({1000}), workbench_(view_, QuickRows(), counter_) {
    workbench_.SetMachineTexts(testing_support::FakeMachineTexts());
    workbench_.FormCreate();
  }
  bool AnyLogWritten() const {
    return std::filesystem::exists(workbench_.ValidationLogName) ||
           std::filesystem::exists(workbench_.BenchmarkLogName);
  }

  testing_support::ScratchDirectory directory_;  // where a run log would go
  RecordingView view_;
  testing_support::FakeCounter counter_;
  Workbench workbench_;
};

// Regression: Validate showed "Running" only once its candidate was done, Validate All only after the
// first candidate.
TEST_F(RunControlTest, EveryRunShowsRunningBeforeItsFirstCandidate) {
  const struct {
    const char* what;
    std::function<void(Workbench&)> run;
    std::function<const Button&(Workbench&)> button;
  } cases[] = {
      {"Validate", &Workbench::ValidateButtonClick,
       [](Workbench& w) -> const Button& { return w.ValidateButton; }},
      {"Validate All", &Workbench::ValidateAllButtonClick,
       [](Workbench& w) -> const Button& { return w.ValidateAllButton; }},
      {"Benchmark", &Workbench::BenchmarkButtonClick,
       [](Workbench& w) -> const Button& { return w.BenchmarkButton; }},
      {"Benchmark All", &Workbench::RunAllBenchmarksButtonClick,
       [](Workbench& w) -> const Button& { return w.RunAllBenchmarksButton; }},
      {"Bench Test", &Workbench::BenchTestButtonClick,
       [](Workbench& w) -> const Button& { return w.BenchTestButton; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    workbench_.ClearButtonClick();
    std::vector<std::string> shown;  // the caption, and the lines made, each time the view is told
    view_.onShowRunning = [&] {
      shown.push_back(c.button(workbench_).caption + " " + std::to_string(workbench_.ReportRichEdit.Count()));
    };
    c.run(workbench_);
    view_.onShowRunning = nullptr;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Running 0");
  }
}

TEST_F(RunControlTest, EndsAtTheNextCandidateKeepsTheLinesAndAppendsNoLog) {
  const StoppedRun cases[] = {
      {"Validate All", &Workbench::ValidateAllButtonClick,
       [](Workbench& w) -> const Button& { return w.ValidateAllButton; }, "Validate All", 1},
      {"Validate All on workers", [](Workbench& w) { w.ValidateAllInParallel(2); },
       [](Workbench& w) -> const Button& { return w.ValidateAllButton; }, "Validate All", 1},
      {"Validate on workers",
       [](Workbench& w) {
         w.ValidateInParallel({0, 1, 2}, 2);
       },
       [](Workbench& w) -> const Button& { return w.ValidateButton; }, "Validate", 2},
      {"validate of chosen rows",
       [](Workbench& w) {
         w.Run({RunKind::Validate, false, {0, 1, 2}, 1});
       },
       [](Workbench& w) -> const Button& { return w.ValidateButton; }, "Validate", 2},
      {"Benchmark All", &Workbench::RunAllBenchmarksButtonClick,
       [](Workbench& w) -> const Button& { return w.RunAllBenchmarksButton; }, "Benchmark All", 1},
      {"benchmark of chosen rows",
       [](Workbench& w) {
         w.Run({RunKind::Bench, false, {0, 1, 2}, 1});
       },
       [](Workbench& w) -> const Button& { return w.BenchmarkButton; }, "Benchmark", 2},
      {"audit of every row",
       [](Workbench& w) {
         w.Run({RunKind::Audit, true, {}, 1});
       },
       [](Workbench& w) -> const Button& { return w.ValidateButton; }, "Validate", 1},
      {"Bench Test, within a pass", &Workbench::BenchTestButtonClick,
       [](Workbench& w) -> const Button& { return w.BenchTestButton; }, "Bench Test", 2},
      {"Bench Test, before the extra benchmark", &Workbench::BenchTestButtonClick,
       [](Workbench& w) -> const Button& { return w.BenchTestButton; }, "Bench Test", 3},
  };
  for (const StoppedRun& c : cases) {
    SCOPED_TRACE(c.what);
    workbench_.ClearButtonClick();
    // The request comes while the last candidate to finish is under way, as a click on "Running" does.
    view_.onAdded = [&] {
      if (workbench_.ReportRichEdit.Count() == c.stopAfterLines) workbench_.RequestStop();
    };
    c.run(workbench_);
    view_.onAdded = nullptr;
    EXPECT_EQ(workbench_.ReportRichEdit.Count(), c.stopAfterLines);
    EXPECT_EQ(c.button(workbench_).caption, c.idleCaption);
    EXPECT_FALSE(AnyLogWritten());
  }
}

TEST_F(RunControlTest, ARequestBeforeTheRunIsForgotten) {
  workbench_.RequestStop();
  workbench_.ValidateAllButtonClick();
  EXPECT_EQ(workbench_.ReportRichEdit.Count(), 3);
  EXPECT_TRUE(std::filesystem::exists(workbench_.ValidationLogName));
  workbench_.ClearButtonClick();
  workbench_.RequestStop();
  workbench_.RunAllBenchmarksButtonClick();
  EXPECT_EQ(workbench_.ReportRichEdit.Count(), 3);
  EXPECT_EQ(workbench_.RunAllBenchmarksButton.caption, "Run All");
  EXPECT_TRUE(std::filesystem::exists(workbench_.BenchmarkLogName));
}

}  // namespace
}  // namespace strlenbv
