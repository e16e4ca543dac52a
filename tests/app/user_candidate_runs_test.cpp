// Routines of the user's own on the workbench: validation verdicts and lines, single tests of the
// correct routine, and a benchmark line (with a fake counter) that carries the routine's digit.
#include <gtest/gtest.h>

#include <string>

#include "app/user_candidates.h"
#include "app/workbench.h"
#include "platform/fault_guard.h"
#include "tests/benchmark/workbench_fixture.h"

namespace strlenbv {
namespace {

using testing_support::Bench;
using testing_support::RecordingView;

const std::string kRoutines = STRLENBV_USERCAND_ROUTINES;

// The three routines at 1 to 3 after the reference, and one that only returns at 4. Their entries
// sit at offsets 4, 8, 12 and 4 of their lines.
class UserRoutines : public testing::Test {
 protected:
  UserRoutines() : candidates_({{0, "StrLen_RTL", StrLen_RTL}}) {
    candidates_.Load({kRoutines + ":usercand_strlen", kRoutines + ":usercand_reads16=Reads16",
                      kRoutines + ":usercand_wrong=Wrong", kRoutines + ":usercand_quick"});
  }
  const std::vector<CandidateRow>& Rows() const { return candidates_.Rows(); }

  UserCandidates candidates_;
};

// A fault in the report's repeated call leaves the test; the workbench counts it as a failure.
bool Passes(ValidationTests& tests, int number) {
  try {
    return tests.RunTest(number);
  } catch (const CandidateFault&) {
    return false;
  }
}

TEST_F(UserRoutines, BrokenRoutinesFailWithTheirOwnDigit) {
  RecordingView view;
  Workbench workbench(view, Rows());
  workbench.FormCreate();
  for (int index : {2, 3}) {
    workbench.SetItemIndex(index);
    workbench.ValidateButtonClick();
  }
  EXPECT_EQ(workbench.ReportRichEdit.Lines(),
            (std::vector<std::string>{"Reads16\t8\tFailed", "Wrong\tC\tFailed"}));
}

// Which test catches each: the one that reads past the page end, the one that counts wrong.
TEST_F(UserRoutines, BrokenRoutinesFailTheTestsThatCatchThem) {
  RecordingView view;
  Workbench reporter(view, Rows());
  ValidationTests reads16(Rows()[2].entry, reporter);
  EXPECT_TRUE(Passes(reads16, 2));
  EXPECT_FALSE(Passes(reads16, 8));
  EXPECT_EQ(reads16.LastReportedTest(), 8);
  ValidationTests wrong(Rows()[3].entry, reporter);
  EXPECT_TRUE(Passes(wrong, 2));
  EXPECT_FALSE(Passes(wrong, 3));
  EXPECT_EQ(wrong.LastReportedTest(), 3);
}

// The whole seventeen take minutes; these cover results, preserved registers and x87 state, repeated
// calls and the guard page on both sides, through the C-convention thunks on i386.
TEST_F(UserRoutines, CorrectRoutinePassesSingleTests) {
  RecordingView view;
  Workbench reporter(view, Rows());
  ValidationTests tests(Rows()[1].entry, reporter);
  for (int number : {1, 2, 3, 4, 7, 8, 9, 10, 12, 13, 14, 15, 16})
    EXPECT_TRUE(Passes(tests, number)) << number;
  EXPECT_EQ(tests.LastReportedTest(), 0);
}

TEST_F(UserRoutines, BenchmarkAndAlignCheckLinesCarryTheRoutinesDigit) {
  Bench bench(Rows());
  Workbench& w = bench.workbench;
  w.SetItemIndex(4);
  w.BenchmarkButtonClick();
  EXPECT_EQ(w.ReportRichEdit.Lines(), std::vector<std::string>{"usercand_quick\t4\t278\t318\t596"});

  w.ClearButtonClick();
  w.AlignCheckButtonClick();
  EXPECT_EQ(w.ReportRichEdit.Lines(),
            (std::vector<std::string>{"StrLen_RTL\t0", "usercand_strlen\t4", "Reads16\t8", "Wrong\tC",
                                      "usercand_quick\t4"}));
}

}  // namespace
}  // namespace strlenbv
