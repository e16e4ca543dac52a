// Isolation: each validation in a child process; a candidate that ends or damages its process fails
// alone, and for the others the lines and the generator's draws are those of the in-process run.
#include <gtest/gtest.h>

#include "candidates/random_state.h"
#include "tests/app/robust_support.h"
#include "tests/fixtures/broken_candidates.h"

namespace strlenbv {
namespace {

using testing_support::NoticedWorkbench;
using testing_support::ScratchDirectory;
using testing_support::ValidationLine;

struct RunResult {
  std::vector<std::string> lines, messages;
  uint32_t state;
};

// Validate All from generator state 12345, with the failure messages on.
RunResult ValidateAllFrom(std::vector<CandidateRow> rows, bool isolate) {
  NoticedWorkbench w(std::move(rows));
  w.workbench.Limits.isolate = isolate;
  w.workbench.ShowErrorDialogCheckBox.checked = true;
  RandomState = 12345;
  w.workbench.ValidateAllButtonClick();
  EXPECT_TRUE(w.notices.empty());
  return {w.Lines(), w.view.messages, RandomState};
}

// Failing at tests 1 (a wrong result), 1 (a fault thrown on from the report's repeated call) and 9
// (after the draws of tests 5, 6 and 9): verdicts, messages and the state must all come back.
TEST(Isolation, LinesMessagesAndDrawsAreThoseOfTheInProcessRun) {
  ScratchDirectory scratch;
  const std::vector<CandidateRow> rows = {
      {0, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne},
      {1, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
      {2, "StrLen_Broken_SecondCallDiffers", StrLen_Broken_SecondCallDiffers}};
  const RunResult inProcess = ValidateAllFrom(rows, false);
  const RunResult isolated = ValidateAllFrom(rows, true);
  EXPECT_NE(inProcess.state, 12345u) << "the tests drew nothing";
  EXPECT_EQ(isolated.state, inProcess.state);
  EXPECT_EQ(isolated.lines, inProcess.lines);
  EXPECT_EQ(isolated.messages, inProcess.messages);
  EXPECT_EQ(isolated.messages.size(), 2u);  // PlusOne's and SecondCallDiffers' (Ud2's report faults)
}

TEST(Isolation, ACandidateThatEndsOrDamagesItsProcessFailsAlone) {
  ScratchDirectory scratch;
  NoticedWorkbench w({{0, "StrLen_Broken_ExitsProcess", StrLen_Broken_ExitsProcess},
                      {1, "StrLen_Broken_WritesBeforeString", StrLen_Broken_WritesBeforeString},
                      {2, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne}});
  w.workbench.Limits.isolate = true;
  w.workbench.Limits.timeoutSeconds = 30.0;  // should the damage make the child hang
  RandomState = 777;
  w.workbench.ValidateAllButtonClick();
  const auto& rows = w.workbench.Candidates();
  EXPECT_EQ(w.Lines(),
            (std::vector<std::string>{ValidationLine(rows[0], "Failed"), ValidationLine(rows[1], "Failed"),
                                      ValidationLine(rows[2], "Failed")}));
  // An exit with status 0 is no verdict; a dead child leaves the state as it was.
  ASSERT_GE(w.notices.size(), 1u);
  EXPECT_EQ(
      w.notices[0],
      "StrLen_Broken_ExitsProcess: ended its child process with status 0 before the tests gave a verdict");
  EXPECT_EQ(RandomState, 777u);  // PlusOne fails test 1 before any draw
}

TEST(Isolation, AHungChildIsKilledAtTheTimeLimit) {
  NoticedWorkbench w({{0, "StrLen_Broken_NeverReturns", StrLen_Broken_NeverReturns}});
  w.workbench.Limits = {0.2, true};
  w.workbench.ValidateButtonClick();
  w.workbench.ValidateButtonClick();
  EXPECT_EQ(w.Lines(), std::vector<std::string>(2, ValidationLine(w.workbench.Candidates()[0], "Failed")));
  EXPECT_EQ(w.notices, std::vector<std::string>(2, "StrLen_Broken_NeverReturns: timed out after 0.2 s"));
}

}  // namespace
}  // namespace strlenbv
