// The spread analyses, Clean and Align Check on the workbench's boxes and report panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/benchmark/workbench_fixture.h"

namespace strlenbv {
namespace {

using testing_support::Bench;
using testing_support::RecordingView;

// Puts hand-written result lines in the report panel, runs an analysis on them and reads the edit
// boxes, without timing a candidate. A line holds name, alignment digit, two sub-scores and total,
// separated by tabs, and the spreads come from the total. The run spread pairs lines of the same
// name, the alignment spread pairs copies whose names differ in the final letter. Clean and Align
// Check go through their button handlers, and Align Check writes its own lines from the full
// registry.
TEST(RunSpread, BoxesAndTrafficLight) {
  const struct {
    // The spread is the difference over the mean of the two: 500 and 510 give 10 / 505, 1.98 %,
    // and 9999 and 500 give 9499 / 5249.5, shown as 181.0.
    const char *value1, *value2, *shown;
    EditColour colour;
  } cases[] = {
      {"500", "510", "2.0", EditColour::Yellow},  // 1.98: the colour follows the unrounded value
      {"500", "505", "1.0", EditColour::Green},  {"500", "506", "1.2", EditColour::Yellow},
      {"500", "512", "2.4", EditColour::Red},    {"9999", "500", "181.0", EditColour::Red},
      {"500", "500", "0.0", EditColour::Green},  {"123456", "123457", "0.0", EditColour::Green},
  };
  for (const auto& c : cases) {
    Bench bench({{0, "StrLen_RTL", StrLen_RTL}});
    bench.Fill({std::string("StrLen_X_1_a\t0\t1\t2\t") + c.value1, "StrLen_Y_1_a\t0\t1\t2\t100",
                std::string("StrLen_X_1_a\t0\t1\t2\t") + c.value2});
    Workbench& w = bench.workbench;
    w.UpdateRunSpread();
    // The value boxes cut to five characters, 123456 to 12345, and keep the panel's order
    // whichever value is larger.
    EXPECT_EQ(w.SpreadBench1Edit.text, std::string(c.value1).substr(0, 5));
    EXPECT_EQ(w.SpreadBench2Edit.text, std::string(c.value2).substr(0, 5));
    EXPECT_EQ(w.FunctionNameEdit.text, "StrLen_X_1_a");
    EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.text, c.shown) << c.value1 << " and " << c.value2;
    EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.colour, c.colour) << c.value1 << " and " << c.value2;
  }
}

TEST(RunSpread, EmptyBoxesWithoutRepeatsAndTheUsersSeparator) {
  Bench bench({{0, "StrLen_RTL", StrLen_RTL}});
  Workbench& w = bench.workbench;
  // Leftovers of an earlier result, which an update that finds no pair has to clear.
  w.MaxSpreadBenchPercentageEdit = {"9.9", EditColour::Red};
  w.FunctionNameEdit.text = "old";
  bench.Fill({"A\t0\t1\t2\t500", "B\t0\t1\t2\t510"});
  w.UpdateRunSpread();
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.text, "");
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.colour, EditColour::InfoTip);
  EXPECT_EQ(w.FunctionNameEdit.text, "");

  // Changed after the workbench was built, so the separator has to be looked up at the update.
  bench.formats.decimalSeparator = ',';
  bench.Fill({"A\t0\t1\t2\t510"});
  w.UpdateRunSpread();
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.text, "2,0");
}

TEST(AlignSpread, ShowsTheCopiesThatDifferMostAndEmptiesWhenNoneDiffer) {
  Bench bench({{0, "StrLen_RTL", StrLen_RTL}});
  Workbench& w = bench.workbench;
  // StrLen_Q_10_a also begins with StrLen_Q_1 but is no copy of it; pairing by that prefix would
  // show 900 in place of 510.
  bench.Fill({"StrLen_Q_1_a\t0\t1\t2\t500", "StrLen_Q_10_a\t0\t1\t2\t900", "StrLen_Q_1_c\t8\t1\t2\t510"});
  w.UpdateAlignSpread();
  EXPECT_EQ(w.AlignSpreadBench1Edit.text, "500");
  EXPECT_EQ(w.AlignSpreadBench2Edit.text, "510");
  EXPECT_EQ(w.AlignMaxSpreadBenchPercentageEdit.text, "2.0");
  EXPECT_EQ(w.AlignFunctionName1Edit.text, "StrLen_Q_1_a");
  EXPECT_EQ(w.AlignFunctionName2Edit.text, "StrLen_Q_1_c");

  w.ReportRichEdit.Delete(2);
  w.UpdateAlignSpread();
  for (const EditBox* box :
       {&w.AlignSpreadBench1Edit, &w.AlignSpreadBench2Edit, &w.AlignMaxSpreadBenchPercentageEdit,
        &w.AlignFunctionName1Edit, &w.AlignFunctionName2Edit}) {
    EXPECT_EQ(box->text, "");
  }
}

TEST(Clean, KeepsTheFirstLineOfEachNameAndRecomputesTheRunSpread) {
  Bench bench({{0, "StrLen_RTL", StrLen_RTL}});
  Workbench& w = bench.workbench;
  bench.Fill({"A\t0\t1\t2\t500", "B\t0\t1\t2\t600", "A\t0\t1\t2\t510", "C\t0\t1\t2\t700", "B\t0\t1\t2\t610"});
  w.UpdateRunSpread();
  w.AlignMaxSpreadBenchPercentageEdit.text = "kept";
  // A spreads by 10 / 505 and B by 10 / 605, so A is shown; the check makes the emptied box below
  // a real change.
  ASSERT_EQ(w.FunctionNameEdit.text, "A");
  w.CleanButtonClick();
  EXPECT_EQ(bench.Lines(),
            (std::vector<std::string>{"A\t0\t1\t2\t500", "B\t0\t1\t2\t600", "C\t0\t1\t2\t700"}));
  EXPECT_EQ(w.FunctionNameEdit.text, "");
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.colour, EditColour::InfoTip);
  EXPECT_EQ(w.AlignMaxSpreadBenchPercentageEdit.text, "kept");
}

TEST(AlignCheck, GreenForTheToolsCandidatesAndRedWhenPressedTwice) {
  RecordingView view;
  Workbench w(view);
  w.FormCreate();
  w.AlignCheckButtonClick();
  EXPECT_EQ(w.AlignCheckEdit.colour, EditColour::Green)
      << "copies sharing an alignment: " << w.AlignCheckEdit.text;
  EXPECT_EQ(w.AlignCheckEdit.text, "");
  ASSERT_EQ(w.ReportRichEdit.Count(), static_cast<int>(Registry().size()));
  EXPECT_EQ(w.ReportRichEdit[0], "StrLen_RTL\t0");
  EXPECT_EQ(w.ItemIndex(), static_cast<int>(Registry().size()) - 1);

  // The first press's lines still count, so a candidate now meets its own line with the same
  // alignment. The box shows StrLen_RTL less its last two characters, the length of a copy suffix
  // such as _a.
  w.AlignCheckButtonClick();
  EXPECT_EQ(w.AlignCheckEdit.text, "StrLen_R");
  EXPECT_EQ(w.AlignCheckEdit.colour, EditColour::Red);
}

}  // namespace
}  // namespace strlenbv
