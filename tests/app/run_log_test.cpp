// The run logs: their names on fake processors, the lines of an entry, appends in the working
// directory, errors that leave the old log whole, and the unattended switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/run_log.h"
#include "app/text_file.h"
#include "app/workbench.h"
#include "sysinfo/cpuid_table.h"
#include "sysinfo/processor_record.h"
#include "tests/app/fault_fixtures.h"
#include "tests/support/recording_view.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv {
namespace {

namespace fs = std::filesystem;
using testing_support::FaultingRows;
using testing_support::kBenchmarkLog;
using testing_support::kValidationLog;
using testing_support::RecordingView;

constexpr uint32_t kFpu = 1u << 0, kTsc = 1u << 4, kCx8 = 1u << 8, kCmov = 1u << 15, kMmx = 1u << 23,
                   kFxsr = 1u << 24, kSse = 1u << 25, kSse2 = 1u << 26;

void NoXmmProbe() {}

std::string TagOfFake(const char* vendor, uint32_t signature, uint32_t edx) {
  CpuidTable cpu;
  cpu.SetVendor(1, vendor);
  cpu.Set(1, {signature, 0, 0, edx});
  ScopedCpuid fake(cpu);
  const TProcessorRecord record = IdentifyProcessor(NoXmmProbe);
  return MachineTagOf(record, ClassifyTuningTarget(record));
}

TEST(RunLogNames, OnFakeProcessors) {
  const uint32_t sse2 = kFpu | kTsc | kCx8 | kCmov | kMmx | kFxsr | kSse | kSse2;
  const struct {
    const char* vendor;
    uint32_t signature, edx;
    const char* validationName;
  } cases[] = {
      {"GenuineIntel", Signature(0, 6, 15, 2), sse2, "StrLen_1.3.2_Validation_Blended_SSE2_Intel_F6_M15.txt"},
      {"GenuineIntel", Signature(0, 6, 13, 6), sse2, "StrLen_1.3.2_Validation_Dothan.txt"},
      // 06_9E used to be filed as "Yonah".
      {"GenuineIntel", Signature(0, 6, 14, 10, 0, 9), sse2,
       "StrLen_1.3.2_Validation_Blended_SSE2_Intel_F6_M158.txt"},
      {"CentaurHauls", Signature(0, 6, 9, 0), kFpu | kCmov | kMmx | kSse,
       "StrLen_1.3.2_Validation_Blended_SSE_Centaur (VIA)_F6_M9.txt"},
  };
  for (const auto& c : cases) {
    const RunLogNames names = ComposeRunLogNames("1.3.2", TagOfFake(c.vendor, c.signature, c.edx));
    EXPECT_EQ(names.validation, c.validationName);
  }
  const RunLogNames dothan = ComposeRunLogNames("1.3.2", "Dothan");
  EXPECT_EQ(dothan.benchmark, "StrLen_1.3.2_Benchmark_Dothan.txt");
  EXPECT_EQ(dothan.results, "StrLen_1.3.2_Results_Dothan.txt");
}

TEST(RunLogLines, HeaderAndMachineLineFieldByField) {
  const RunLogHeader header{"12/22/2026", "3:04:05 PM", "StrLenBV", "1.3.2", "R- Q- O+"};
  EXPECT_EQ(RunLogHeaderLine(RunLogKind::Validation, header),
            "[12/22/2026 3:04:05 PM] Running \"StrLenBV\" validation version 1.3.2 with compiler settings: "
            "\"R- Q- O+\".");
  EXPECT_EQ(RunLogHeaderLine(RunLogKind::Benchmark, header),
            "[12/22/2026 3:04:05 PM] Running \"StrLenBV\" benchmark version 1.3.2 with compiler settings: "
            "\"R- Q- O+\".");
  EXPECT_EQ(RunLogMachineLine("Debian (Linux.6.1.0) #1", "Some CPU, 2000.0 MHz", "AMD MMX SSE"),
            "OS: \"Debian (Linux.6.1.0) #1\". CPU :\"Some CPU, 2000.0 MHz / AMD MMX SSE\".");
}

// Runs in a working directory of its own with a reduced list and fixed texts.
class RunLogTest : public testing::Test {
 protected:
  static MachineTexts FakeTexts() { return testing_support::FakeMachineTexts(); }

  std::unique_ptr<Workbench> MakeWorkbench(std::vector<std::string> parameters = {}) {
    auto workbench = std::make_unique<Workbench>(view_, FaultingRows(), SystemCounter(), formats_);
    workbench->SetMachineTexts(FakeTexts());
    workbench->FormCreate(std::move(parameters));
    return workbench;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing_support::ScratchDirectory directory_;
  const std::string folder_ = directory_.path();
  RecordingView view_;
  RegionalFormats formats_;  // 24 hours, no leading zero, "%m/%d/%Y"
};

TEST_F(RunLogTest, TwoValidateAllRunsGiveTwoEntries) {
  auto workbench = MakeWorkbench();
  EXPECT_EQ(workbench->ValidationLogName, kValidationLog);
  workbench->ValidateAllButtonClick();
  workbench->ValidateAllButtonClick();
  const std::string header =
      "[12/22/2026 9:08:07] Running \"strlenbv_tests\" validation version 1.3.2 with compiler settings: "
      "\"R- Q- O+\".\r\n";
  const std::string machine = "OS: \"Test OS\". CPU :\"Test CPU / Test MMX\".\r\n";
  const std::string ud2 =
      std::string("StrLen_Broken_Ud2\t") + AlignmentDigit(StrLen_Broken_Ud2) + "\tFailed\r\n";
  const std::string zero = std::string("StrLen_Broken_ZeroesStackPointer\t") +
                           AlignmentDigit(StrLen_Broken_ZeroesStackPointer) + "\tFailed\r\n";
  EXPECT_EQ(Read(folder_ + "/" + kValidationLog),
            header + machine + ud2 + zero + "\r\n" + header + machine + ud2 + zero + ud2 + zero + "\r\n");
  EXPECT_FALSE(fs::exists(kBenchmarkLog));
}

TEST_F(RunLogTest, BenchmarkAllAfterValidateAllWritesOnlyItsEntry) {
  auto workbench = MakeWorkbench();
  workbench->ValidateAllButtonClick();
  workbench->ClearButtonClick();
  workbench->RunAllBenchmarksButtonClick();
  const std::vector<std::string> lines = LoadTextLines(kBenchmarkLog);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("] Running \"strlenbv_tests\" benchmark version 1.3.2"), std::string::npos);
  EXPECT_EQ(lines[1], "OS: \"Test OS\". CPU :\"Test CPU / Test MMX\".");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(LoadTextLines(kValidationLog).size(), 5u);
}

TEST_F(RunLogTest, ErrorWhileTheMachineLineIsMadeLeavesTheLogAsItWas) {
  auto workbench = MakeWorkbench();
  workbench->ValidateAllButtonClick();
  const std::string before = Read(kValidationLog);
  MachineTexts failing = FakeTexts();
  failing.processor = []() -> std::string { throw std::runtime_error("System Error.  Code: 110."); };
  workbench->SetMachineTexts(failing);
  EXPECT_THROW(workbench->ValidateAllButtonClick(), std::runtime_error);
  EXPECT_EQ(Read(kValidationLog), before);
  EXPECT_EQ(workbench->ReportRichEdit.Count(), 4);  // the report keeps its lines
}

TEST_F(RunLogTest, UnreadableExistingLogIsAnErrorNamingItAndStaysWhole) {
  fs::create_directory(kValidationLog);  // a folder where the log should be
  auto workbench = MakeWorkbench();
  try {
    workbench->ValidateAllButtonClick();
    FAIL();
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(kValidationLog), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fs::is_directory(kValidationLog));
}

TEST_F(RunLogTest, SwitchesRunUnattendedAndEndTheProgram) {
  const struct {
    std::vector<std::string> parameters;
    bool validationLog, benchmarkLog, ended;
  } cases[] = {
      {{"/V"}, true, false, true},   {{"-b", "/v"}, false, true, true},
      {{"/B"}, false, true, true},   {{"/bx", "b", "V"}, false, false, false},
      {{"/c"}, false, false, false},
  };
  for (const auto& c : cases) {
    fs::remove(kValidationLog);
    fs::remove(kBenchmarkLog);
    view_ = RecordingView();
    auto workbench = MakeWorkbench(c.parameters);
    ASSERT_EQ(view_.commandLineMessages, 1);
    workbench->HandleCommandLine();
    EXPECT_EQ(fs::exists(kValidationLog), c.validationLog) << c.parameters[0];
    EXPECT_EQ(fs::exists(kBenchmarkLog), c.benchmarkLog) << c.parameters[0];
    EXPECT_EQ(view_.endedWith, c.ended ? 0 : -1) << c.parameters[0];
  }
}

TEST_F(RunLogTest, SwitchCDeletesBothLogsFirst) {
  auto workbench = MakeWorkbench();
  workbench->ValidateAllButtonClick();
  workbench->ClearButtonClick();
  workbench->RunAllBenchmarksButtonClick();
  std::ofstream(workbench->ResultsLogName) << "kept";
  auto unattended = MakeWorkbench({"/C", "/V"});
  unattended->HandleCommandLine();
  EXPECT_EQ(LoadTextLines(kValidationLog).size(), 5u) << "only this run";
  EXPECT_FALSE(fs::exists(kBenchmarkLog));
  EXPECT_TRUE(fs::exists(workbench->ResultsLogName));

  view_ = RecordingView();
  auto alone = MakeWorkbench({"/C"});
  alone->HandleCommandLine();
  EXPECT_FALSE(fs::exists(kValidationLog));
  EXPECT_EQ(view_.endedWith, -1) << "C alone keeps running";
}

// The program stays open on the error, so that the user sees why no log was written.
TEST_F(RunLogTest, AnUnattendedRunWhoseLogCannotBeWrittenShowsTheErrorAndDoesNotEnd) {
  for (const auto& [parameter, log] : {std::pair{"/V", kValidationLog}, std::pair{"/B", kBenchmarkLog}}) {
    SCOPED_TRACE(parameter);
    fs::create_directory(log);  // a folder where the log should be
    view_ = RecordingView();
    auto workbench = MakeWorkbench({parameter});
    workbench->HandleCommandLine();
    ASSERT_EQ(view_.errors.size(), 1u);
    EXPECT_NE(view_.errors[0].find(log), std::string::npos) << view_.errors[0];
    EXPECT_EQ(view_.endedWith, -1);
    EXPECT_EQ(workbench->ReportRichEdit.Count(), 2) << "the run's lines stay";
    fs::remove(log);
  }
}

TEST_F(RunLogTest, NoParameterPostsNoCommandLineMessage) {
  auto workbench = MakeWorkbench();
  EXPECT_EQ(view_.commandLineMessages, 0);
  EXPECT_EQ(view_.tabStops, (std::vector<int>{95, 125, 170, 225}));
  EXPECT_EQ(workbench->Caption, "caption");
}

}  // namespace
}  // namespace strlenbv
