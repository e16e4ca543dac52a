// A high-resolution counter that fails: at start-up the frequency error stops the steps after it; in
// the middle of Benchmark All one failing read costs only the candidate being timed its line, and the
// run log gets every line after the old entries.
#include <gtest/gtest.h>

#include <fstream>

#include "app/text_file.h"
#include "app/workbench.h"
#include "sysinfo/version_number.h"
#include "tests/app/fault_fixtures.h"
#include "tests/support/recording_view.h"

namespace strlenbv {
namespace {

using namespace testing_support;

uint32_t STRLENBV_CANDIDATE_CC ReturnAtOnce(const char*) {
  return 0;
}

// 1 MHz; every read 0.1 s after the one before, so that each candidate scores 278 + 318. Read
// `failAt` (from 0) fails, and so does the frequency when `frequencyFails`.
class FailingCounter final : public HighResolutionCounter {
 public:
  bool QueryFrequency(int64_t& ticksPerSecond) override {
    ticksPerSecond = 1'000'000;
    return !frequencyFails;
  }
  bool QueryCounter(int64_t& ticks) override {
    if (reads++ == failAt) return false;
    ticks = now += 100'000;
    return true;
  }
  bool frequencyFails = false;
  int failAt = -1;
  int reads = 0;
  int64_t now = 0;
};

TEST(CounterFaults, FrequencyFailingAtStartUpStopsTheStepsAfterIt) {
  RecordingView view;
  FailingCounter counter;
  counter.frequencyFails = true;
  RegionalFormats formats;
  Workbench workbench(view, FaultingRows(), counter, formats);
  workbench.SetMachineTexts(FakeMachineTexts());
  EXPECT_FALSE(workbench.RunCommand([&] { workbench.FormCreate(); }));
  EXPECT_EQ(view.errors, std::vector<std::string>{"QueryPerformanceFrequency failed"});
  EXPECT_EQ(workbench.Caption, "StrLen Benchmark & Validation for Korvex Version " STRLENBV_PROGRAM_VERSION);
  EXPECT_EQ(workbench.ValidationLogName, "") << "the log names come after the counter";
}

TEST(CounterFaults, OneFailingReadInBenchmarkAllFailsOnlyThatCandidate) {
  const std::vector<CandidateRow> rows = {{0, "StrLen_Quick_a", ReturnAtOnce},
                                          {1, "StrLen_Quick_b", ReturnAtOnce},
                                          {2, "StrLen_Quick_c", ReturnAtOnce}};
  RegionalFormats formats;
  // How many reads one candidate's benchmark takes.
  int readsPerCandidate = 0;
  {
    RecordingView view;
    FailingCounter counter;
    Workbench workbench(view, {rows[0]}, counter, formats);
    workbench.FormCreate();
    workbench.BenchmarkSelected();
    readsPerCandidate = counter.reads;
  }
  ASSERT_GT(readsPerCandidate, 2);
  TemporaryFolder folder;
  ScopedWorkingDirectory inFolder(folder.path());
  const std::vector<std::string> oldLog = {"[1/2/2026 3:04:05] Running \"old\" benchmark version 1.3.2",
                                           "old", ""};
  SaveTextLines(kBenchmarkLog, oldLog);

  RecordingView view;
  FailingCounter counter;
  counter.failAt = readsPerCandidate + readsPerCandidate / 2;  // inside the second candidate's workload 2
  Workbench workbench(view, rows, counter, formats);
  workbench.SetMachineTexts(FakeMachineTexts());
  workbench.FormCreate();
  EXPECT_TRUE(workbench.RunCommand([&] { workbench.RunAllBenchmarksButtonClick(); }));
  EXPECT_TRUE(view.errors.empty()) << "counter errors never reach the user";
  const auto line = [](const char* name) {
    return std::string(name) + '\t' + AlignmentDigit(ReturnAtOnce) + "\t278\t318\t596";
  };
  const std::vector<std::string> expected = {line("StrLen_Quick_a"), line("StrLen_Quick_c"),
                                             "StrLen_Quick_b\tFailed\t9999\t9999\t9999"};
  EXPECT_EQ(workbench.ReportRichEdit.Lines(), expected);
  const std::vector<std::string> log = LoadTextLines(kBenchmarkLog);
  ASSERT_EQ(log.size(), oldLog.size() + 2 + expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), oldLog);
  EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.end() - 1), expected);
}

}  // namespace
}  // namespace strlenbv
