// Validate and Validate All on worker threads against the one-thread runs of the same workbench:
// the same report lines, view lines and run log; no message box even with the check box set.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "candidates/random_state.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/fake_machine_texts.h"
#include "tests/support/recording_view.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingView;

// Every fixture fails within a second except MmxNoEmms, which passes tests 1 to 6 first (so that the
// one-thread run's generator goes on from a state the replay does not give the next candidate).
std::vector<CandidateRow> FixtureRows() {
  return {{0, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne},
          {1, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
          {2, "StrLen_Broken_MmxNoEmms", StrLen_Broken_MmxNoEmms},
          {3, "StrLen_Broken_Aligned4Only", StrLen_Broken_Aligned4Only},
          {4, "StrLen_Broken_ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer},
          {5, "StrLen_Broken_RecursesForever", StrLen_Broken_RecursesForever},
          {6, "StrLen_Broken_AlignmentCheck", StrLen_Broken_AlignmentCheck}};
}

// A workbench over the fixtures in a working directory of its own (Validate All writes its log there).
class ParallelWorkbenchTest : public testing::Test {
 protected:
  struct Bench {
    RecordingView view;
    std::unique_ptr<Workbench> workbench;
    std::vector<std::string> captions;  // the caption at each repaint
  };

  std::unique_ptr<Bench> Make(bool showErrorDialog) {
    auto bench = std::make_unique<Bench>();
    bench->workbench = std::make_unique<Workbench>(bench->view, FixtureRows(), SystemCounter(), formats_);
    Workbench& workbench = *bench->workbench;
    workbench.SetMachineTexts(testing_support::FakeMachineTexts());
    workbench.FormCreate();
    workbench.ShowErrorDialogCheckBox.checked = showErrorDialog;
    workbench.ReportRichEdit.Add("an earlier line");
    bench->view.onRepaint = [b = bench.get()] {
      b->captions.push_back(b->workbench->ValidateAllButton.caption + "/" +
                            b->workbench->ValidateButton.caption);
    };
    return bench;
  }

  static std::string ReadLog(const Workbench& workbench) {
    std::ifstream in(workbench.ValidationLogName, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(workbench.ValidationLogName);
    return text;
  }

  RegionalFormats formats_;
  testing_support::ScratchDirectory scratch_;
};

TEST_F(ParallelWorkbenchTest, ValidateAllOnFourWorkersMakesTheLinesAndTheLogOfTheOneThreadRun) {
  RandomState = 0;
  auto inTurn = Make(true);
  inTurn->workbench->ValidateAllButtonClick();
  const std::string inTurnLog = ReadLog(*inTurn->workbench);

  RandomState = 0;
  auto parallel = Make(true);
  parallel->workbench->ValidateAllInParallel(4);
  const std::string parallelLog = ReadLog(*parallel->workbench);

  const Workbench& w = *parallel->workbench;
  EXPECT_EQ(w.ReportRichEdit.Lines(), inTurn->workbench->ReportRichEdit.Lines());
  EXPECT_EQ(parallel->view.added, inTurn->view.added);
  EXPECT_EQ(w.ReportRichEdit.Count(), 1 + static_cast<int>(FixtureRows().size()));
  EXPECT_EQ(w.ReportRichEdit[3],
            std::string("StrLen_Broken_MmxNoEmms\t") + AlignmentDigit(StrLen_Broken_MmxNoEmms) + "\tFailed");
  EXPECT_NE(parallelLog.find("StrLen_Broken_AlignmentCheck"), std::string::npos);
  EXPECT_EQ(parallelLog, inTurnLog);
  // One repaint per candidate while running, the last row selected afterwards, the caption back.
  EXPECT_EQ(parallel->captions, inTurn->captions);
  EXPECT_EQ(w.ValidateAllButton.caption, "Validate All");
  EXPECT_EQ(w.ItemIndex(), 6);
  EXPECT_EQ(w.StrLenFunction, &StrLen_Broken_AlignmentCheck);
  EXPECT_FALSE(w.RunTimeEdit.text.empty());
  // The one-thread run showed its failure messages; the workers show none.
  EXPECT_FALSE(inTurn->view.messages.empty());
  EXPECT_TRUE(parallel->view.messages.empty());
}

TEST_F(ParallelWorkbenchTest, ValidateOfAListOnWorkersKeepsItsOrderAndRepeats) {
  const std::vector<int> positions = {5, 0, 3, 0, 1};
  RandomState = 0;
  auto inTurn = Make(false);
  for (int position : positions) {
    inTurn->workbench->SetItemIndex(position);
    inTurn->workbench->ValidateButtonClick();
  }
  RandomState = 0;
  auto parallel = Make(false);
  parallel->workbench->ValidateInParallel(positions, 3);
  EXPECT_EQ(parallel->workbench->ReportRichEdit.Lines(), inTurn->workbench->ReportRichEdit.Lines());
  EXPECT_EQ(parallel->view.added, inTurn->view.added);
  EXPECT_EQ(parallel->workbench->ItemIndex(), 1);
  EXPECT_EQ(parallel->workbench->ValidateButton.caption, "Validate");
  EXPECT_EQ(parallel->captions, std::vector<std::string>(positions.size(), "Validate All/Running"));
  EXPECT_FALSE(fs::exists(parallel->workbench->ValidationLogName)) << "Validate appends no log";
}

// The run's limits hold on the workers too: a candidate that never returns runs out of time, one that
// ends its process takes only its child down, and the notices come in list order with the lines.
TEST_F(ParallelWorkbenchTest, LimitsHoldOnTheWorkersAndTheirNoticesComeInOrder) {
  // The limit must leave the quick candidates' children ample time on a loaded machine: a child that
  // fails at its first call still has to be forked and report back before the limit.
  const struct {
    const char* name;
    CandidateLimits limits;
    std::vector<CandidateRow> rows;
  } cases[] = {
      {"time limit",
       {1.5, false},
       {{0, "StrLen_Broken_NeverReturns", StrLen_Broken_NeverReturns},
        {1, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne},
        {2, "StrLen_Broken_NeverReturns", StrLen_Broken_NeverReturns}}},
      {"isolated",
       {1.5, true},
       {{0, "StrLen_Broken_ExitsProcess", StrLen_Broken_ExitsProcess},
        {1, "StrLen_Broken_NeverReturns", StrLen_Broken_NeverReturns},
        {2, "StrLen_Broken_Ud2", StrLen_Broken_Ud2}}},
  };
  for (const auto& c : cases) {
    std::vector<int> positions(c.rows.size());
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
    std::vector<std::string> lines[2], notices[2];
    for (int parallel = 0; parallel < 2; ++parallel) {
      RecordingView view;
      Workbench workbench(view, c.rows, SystemCounter(), formats_);
      workbench.SetMachineTexts(testing_support::FakeMachineTexts());
      workbench.FormCreate();
      workbench.Limits = c.limits;
      // Each notice with the count of lines before it: it must come before its candidate's line.
      struct NoticeLog : CandidateObserver {
        NoticeLog(const Workbench& w, std::vector<std::string>& to) : workbench(w), notices(to) {}
        void OnCandidateOutcome(const CandidateOutcome& outcome) override {
          for (const std::string& what : outcome.notices)
            notices.push_back(std::to_string(workbench.ReportRichEdit.Count()) + " " + outcome.name + ": " +
                              what);
        }
        const Workbench& workbench;
        std::vector<std::string>& notices;
      } log(workbench, notices[parallel]);
      const ObserverScope observing(workbench, log);
      if (parallel) {
        workbench.ValidateInParallel(positions, 3);
      } else {
        for (int position : positions) {
          workbench.SetItemIndex(position);
          workbench.ValidateButtonClick();
        }
      }
      lines[parallel] = workbench.ReportRichEdit.Lines();
    }
    EXPECT_EQ(lines[1], lines[0]) << c.name;
    EXPECT_EQ(notices[1], notices[0]) << c.name;
    EXPECT_EQ(lines[1].size(), c.rows.size()) << c.name;
    EXPECT_EQ(notices[1].size(), 2u) << c.name;
  }
}

}  // namespace
}  // namespace strlenbv
