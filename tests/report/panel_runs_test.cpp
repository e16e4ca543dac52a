// The report panel's lines as the HTML report's runs.
#include <gtest/gtest.h>

#include "app/panel_report.h"
#include "report/panel_runs.h"

namespace strlenbv {
namespace {

TEST(PanelRuns, BenchmarkValidationAndOtherLinesBecomeOneRunEach) {
  ReportRun head;
  head.source = "the report panel";
  head.processor = "Some CPU";
  const std::vector<std::string> lines = {
      "StrLen_A_1_a\t0\t278\t500\t778",
      "StrLen_B\tFailed\t9999\t9999\t9999",
      "StrLen_RTL\t0\tPassed",
      "StrLen_X\tC\tFailed",
      "StrLen_A_1_b\t4",         // Align Check
      "StrLen_Odd\t0\tx\t1\t1",  // no score
      "",
  };
  const std::vector<ReportRun> runs = RunsFromReportLines(lines, head);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].command, "bench");
  EXPECT_EQ(runs[0].source, "the report panel");
  ASSERT_EQ(runs[0].timed.size(), 2u);
  EXPECT_EQ(runs[0].timed[0].name, "StrLen_A_1_a");
  EXPECT_EQ(runs[0].timed[0].Bench(), 778);
  EXPECT_TRUE(runs[0].timed[1].failed);
  EXPECT_EQ(runs[1].command, "validate");
  ASSERT_EQ(runs[1].verdicts.size(), 2u);
  EXPECT_TRUE(runs[1].verdicts[0].passed);
  EXPECT_EQ(runs[1].verdicts[1].digit, 'C');
  EXPECT_FALSE(runs[1].verdicts[1].passed);
  // What is neither a benchmark's line nor a validation's is kept as it stands, field by field.
  EXPECT_EQ(runs[2].command, "lines");
  EXPECT_EQ(runs[2].lines, (std::vector<std::vector<std::string>>{{"StrLen_A_1_b", "4"},
                                                                  {"StrLen_Odd", "0", "x", "1", "1"}}));
  const std::vector<ReportRun> align = RunsFromReportLines({"StrLen_A_1_b\t4"}, head);
  ASSERT_EQ(align.size(), 1u);
  EXPECT_EQ(align[0].lines, (std::vector<std::vector<std::string>>{{"StrLen_A_1_b", "4"}}));
}

// Save's HTML type: the page names the machine and holds the panel's charts and verdicts.
TEST(PanelRuns, ThePanelsPageHoldsItsChartsUnderTheMachine) {
  MachineTexts texts;
  texts.processor = [] { return std::string("Test CPU, 1000.0 MHz"); };
  texts.programVersion = "1.3.2";
  texts.programFileName = "StrLenBV";
  const std::string page =
      PanelHtmlReport({"StrLen_A_1_a\t0\t278\t500\t778", "StrLen_A_1_b\t4\t280\t500\t780",
                       "StrLen_RTL\t0\tPassed", "StrLen_QVR_SSE2_1_c\t8"},
                      texts);
  for (const char* part : {"<!DOCTYPE html>", "Test CPU, 1000.0 MHz", "id=\"run-1-ranking\"",
                           "id=\"run-1-copies\"", "1 passed, 0 failed", "StrLenBV 1.3.2",
                           "Align Check and other lines", "<td>StrLen_QVR_SSE2_1_c</td><td>8</td>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  EXPECT_NE(PanelHtmlReport({}, texts).find("No benchmark, validation or sweep results."), std::string::npos);
}

}  // namespace
}  // namespace strlenbv
