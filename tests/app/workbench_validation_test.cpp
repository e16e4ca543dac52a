// Selection through the radio list and the validation runs of the workbench.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "app/workbench.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/fake_machine_texts.h"
#include "tests/support/recording_view.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv {
namespace {

using testing_support::RecordingView;

// Broken candidates fail within a second, so whole runs stay short.
std::vector<CandidateRow> BrokenRows() {
  return {{0, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne},
          {1, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
          {2, "StrLen_Broken_Reads16", StrLen_Broken_Reads16}};
}

std::string Line(const char* name, TStrLenFunction f, const char* verdict) {
  return std::string(name) + '\t' + AlignmentDigit(f) + '\t' + verdict;
}

TEST(Selection, IndicesSelectTheirRows) {
  RecordingView view;
  Workbench workbench(view);
  workbench.FormCreate();
  EXPECT_EQ(workbench.StrLenFunction, &StrLen_RTL);
  const struct {
    int index;
    const char* name;
  } cases[] = {{69, "StrLen_HNX_PAS_1_a"},
               {113, "StrLen_QVR_IA32_19_a"},
               {kRegistrySize - 1, "StrLen_HNX_SSE2_2_d"},
               {0, "StrLen_RTL"}};
  for (const auto& c : cases) {
    workbench.SetItemIndex(c.index);
    EXPECT_EQ(workbench.SelectedName(), c.name);
    EXPECT_EQ(workbench.StrLenFunction, Registry()[c.index].entry);
  }
}

TEST(Selection, OutsideTheListRaisesAndKeepsTheCandidate) {
  RecordingView view;
  Workbench workbench(view);
  workbench.FormCreate();
  workbench.SetItemIndex(5);
  const TStrLenFunction selected = workbench.StrLenFunction;
  for (int index : {-1, kRegistrySize}) {
    try {
      workbench.SetItemIndex(index);
      FAIL() << "no error for " << index;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Invalid function number");
    }
    EXPECT_EQ(workbench.StrLenFunction, selected);
  }
}

TEST(Selection, SteppingTheListVisitsEveryRowInOrder) {
  RecordingView view;
  Workbench workbench(view);
  workbench.FormCreate();
  for (int i = 0; i < kRegistrySize; ++i) {
    workbench.SetItemIndex(i);
    EXPECT_EQ(workbench.StrLenFunction, Registry()[i].entry) << i;
  }
  // The four rows of one family: four entries, four offsets within their 16-byte lines.
  std::set<uintptr_t> offsets;
  for (int i = 121; i <= 124; ++i) offsets.insert(reinterpret_cast<uintptr_t>(Registry()[i].entry) % 16);
  EXPECT_EQ(offsets.size(), 4u);
}

TEST(Validate, AddsFailedLinesBelowTheOldOnesAndRestoresTheCaption) {
  RecordingView view;
  Workbench workbench(view, BrokenRows());
  workbench.FormCreate();
  workbench.ReportRichEdit.Add("earlier line");
  std::vector<std::string> captions;
  view.onRepaint = [&] { captions.push_back(workbench.ValidateButton.caption); };
  workbench.ValidateButtonClick();  // fails test 1 and returns: repainted while running
  workbench.SetItemIndex(1);
  workbench.ValidateButtonClick();  // the fault leaves the tests: no repaint
  workbench.ValidateButtonClick();
  const std::vector<std::string> expected = {"earlier line",
                                             Line("StrLen_Broken_PlusOne", StrLen_Broken_PlusOne, "Failed"),
                                             Line("StrLen_Broken_Ud2", StrLen_Broken_Ud2, "Failed"),
                                             Line("StrLen_Broken_Ud2", StrLen_Broken_Ud2, "Failed")};
  EXPECT_EQ(workbench.ReportRichEdit.Lines(), expected);
  EXPECT_EQ(captions, std::vector<std::string>{"Running"});
  EXPECT_EQ(workbench.ValidateButton.caption, "Validate");
  EXPECT_TRUE(view.messages.empty());
}

TEST(Validate, FailureMessageOnlyWithTheCheckBox) {
  RecordingView view;
  Workbench workbench(view, BrokenRows());
  workbench.FormCreate();
  workbench.ValidateButtonClick();
  EXPECT_TRUE(view.messages.empty());
  workbench.ShowErrorDialogCheckBox.checked = true;
  workbench.ValidateButtonClick();
  EXPECT_EQ(view.messages, std::vector<std::string>{"Error: Function failed in Validate1 String: "});
}

TEST(ValidateAll, OneLinePerRowInOrderThenTheLastRowStaysSelected) {
  testing_support::ScratchDirectory directory;  // Validate All appends its run log here
  RecordingView view;
  const RegionalFormats noLeadingZero;
  Workbench workbench(view, BrokenRows(), SystemCounter(), noLeadingZero);
  workbench.SetMachineTexts(testing_support::FakeMachineTexts());
  workbench.FormCreate();
  std::vector<std::string> captions;
  view.onRepaint = [&] { captions.push_back(workbench.ValidateAllButton.caption); };
  workbench.ValidateAllButtonClick();
  const std::vector<std::string> expected = {Line("StrLen_Broken_PlusOne", StrLen_Broken_PlusOne, "Failed"),
                                             Line("StrLen_Broken_Ud2", StrLen_Broken_Ud2, "Failed"),
                                             Line("StrLen_Broken_Reads16", StrLen_Broken_Reads16, "Failed")};
  EXPECT_EQ(workbench.ReportRichEdit.Lines(), expected);
  EXPECT_EQ(view.added, expected);
  EXPECT_EQ(captions, std::vector<std::string>(3, "Running"));
  EXPECT_EQ(workbench.ValidateAllButton.caption, "Validate All");
  EXPECT_EQ(workbench.ItemIndex(), 2);
  EXPECT_EQ(workbench.StrLenFunction, &StrLen_Broken_Reads16);
  EXPECT_EQ(workbench.RunTimeEdit.text, "0:00:00");  // set after the one candidate that returned
}

// Each outcome reaches the observers before its line is added, and the line is made from it: in one
// thread and on workers alike, with the same first failure message of the tests.
TEST(ValidateAll, ObserversHearEachOutcomeBeforeItsLine) {
  struct Heard : CandidateObserver {
    explicit Heard(const Workbench& w) : workbench(w) {}
    void OnCandidateOutcome(const CandidateOutcome& outcome) override {
      outcomes.push_back(outcome);
      linesBefore.push_back(workbench.ReportRichEdit.Count());
    }
    const Workbench& workbench;
    std::vector<CandidateOutcome> outcomes;
    std::vector<int> linesBefore;
  };
  const std::vector<CandidateRow> rows = BrokenRows();
  std::vector<std::string> failures[2];
  for (const bool parallel : {false, true}) {
    testing_support::ScratchDirectory directory;
    RecordingView view;
    Workbench workbench(view, rows);
    workbench.SetMachineTexts(testing_support::FakeMachineTexts());
    workbench.FormCreate();
    Heard heard(workbench);
    const ObserverScope observing(workbench, heard);
    if (parallel) {
      workbench.ValidateAllInParallel(3);
    } else {
      workbench.ValidateAllButtonClick();
    }
    ASSERT_EQ(heard.outcomes.size(), rows.size()) << parallel;
    for (size_t i = 0; i < rows.size(); ++i) {
      const CandidateOutcome& o = heard.outcomes[i];
      EXPECT_EQ(o.index, static_cast<int>(i)) << parallel;
      EXPECT_EQ(o.name, rows[i].name) << parallel;
      EXPECT_EQ(o.digit, AlignmentDigit(rows[i].entry)) << parallel;
      EXPECT_TRUE(o.failed) << o.name;
      EXPECT_EQ(heard.linesBefore[i], static_cast<int>(i)) << o.name;
      EXPECT_EQ(ReportLine(o), workbench.ReportRichEdit[static_cast<int>(i)]) << parallel;
      EXPECT_EQ(o.failure.rfind("Function failed in Validate", 0), 0u) << o.name << ": " << o.failure;
      // The tests' own words; a fault's addresses (of a guard page) differ from run to run.
      const size_t fault = o.failure.find(": ", o.failure.find("page offset"));
      failures[parallel].push_back(o.failure.substr(0, fault));
    }
  }
  EXPECT_EQ(failures[1], failures[0]);
}

}  // namespace
}  // namespace strlenbv
