// The main window's presenter: what a view redraws for each state, the status line through a run, the
// clicks during a run, closing, and the small decisions of Save and the message boxes.
#include "app/window/window_presenter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include "app/window/window_font_fit.h"
#include "app/window/window_keys.h"
#include "tests/support/quiet_view.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv {
namespace {

constexpr size_t kValidateAll = WindowButtonPosition("ValidateAllButton");
constexpr size_t kBenchTest = WindowButtonPosition("BenchTestButton");
constexpr size_t kValidate = WindowButtonPosition("ValidateButton");

WindowState Idle() {
  WindowState state;
  for (size_t i = 0; i < kWindowButtons.size(); ++i) state.buttonCaptions[i] = kWindowButtons[i].name;
  state.caption = "StrLenBV";
  return state;
}

WindowState Running(size_t button, std::vector<std::string> lines) {
  WindowState state = Idle();
  state.buttonCaptions[button] = kRunButtonCaption;
  state.reportLines = std::move(lines);
  return state;
}

std::shared_ptr<const WindowState> Shared(WindowState state) {
  return std::make_shared<const WindowState>(std::move(state));
}

WindowState WithProgress(WindowState state, RunKind command, int total, int done, double seconds = 0) {
  state.progress.command = command;
  state.progress.total = total;
  state.progress.done = done;
  state.progress.seconds = seconds;
  return state;
}

WindowState Ended(WindowState state) {
  state.progress.ended = true;
  return state;
}

TEST(WindowPresenterTest, RedrawsOnlyWhatChanged) {
  WindowPresenter presenter;
  WindowState state = Idle();
  state.reportLines = {"a", "b"};
  WindowChanges first = presenter.Show(Shared(state));
  EXPECT_EQ(first.editTexts.size(), kWindowEditBoxes.size());
  EXPECT_EQ(first.buttons.size(), kWindowButtons.size());
  EXPECT_TRUE(first.caption);
  EXPECT_EQ(first.report.kind, ReportChange::Kind::kReplace);
  EXPECT_EQ(first.report.lines, state.reportLines);

  // Lines below the shown ones are appended alone; one edit box's text and another's colour.
  state.reportLines.push_back("c");
  state.editBoxes[1].text = "12.5";
  state.editBoxes[4].colour = EditColour::Red;
  WindowChanges next = presenter.Show(Shared(state));
  EXPECT_EQ(next.report.kind, ReportChange::Kind::kAppend);
  EXPECT_EQ(next.report.lines, std::vector<std::string>{"c"});
  EXPECT_EQ(next.editTexts, std::vector<size_t>{1});
  EXPECT_EQ(next.editColours, std::vector<size_t>{4});
  EXPECT_TRUE(next.buttons.empty());
  EXPECT_FALSE(next.caption);
  EXPECT_FALSE(next.scrollReportToTop);

  // A ranking reorders the lines: the whole panel is replaced, and the view goes to its top when asked.
  state.reportLines = {"c", "a", "b"};
  state.scrollsToTop = 1;
  WindowChanges sorted = presenter.Show(Shared(state));
  EXPECT_EQ(sorted.report.kind, ReportChange::Kind::kReplace);
  EXPECT_EQ(sorted.report.lines, state.reportLines);
  EXPECT_TRUE(sorted.scrollReportToTop);

  // Clear: an empty panel is a replacement, never an append; the same state again changes nothing.
  state.reportLines.clear();
  EXPECT_EQ(presenter.Show(Shared(state)).report.kind, ReportChange::Kind::kReplace);
  WindowChanges same = presenter.Show(Shared(state));
  EXPECT_EQ(same.report.kind, ReportChange::Kind::kNone);
  EXPECT_TRUE(same.editTexts.empty() && same.editColours.empty() && same.buttons.empty());
}

TEST(WindowPresenterTest, ClicksDuringARunStopOrAreIgnored) {
  WindowPresenter presenter;
  presenter.Show(Shared(Idle()));
  ASSERT_EQ(presenter.ClickRun(kValidateAll), WindowPresenter::RunClick::kStart);
  EXPECT_TRUE(presenter.RunGoing());
  presenter.Show(Shared(Running(kValidateAll, {})));
  EXPECT_EQ(presenter.ButtonHint(kValidateAll), kRunButtonStopHint);
  EXPECT_EQ(presenter.ButtonHint(kValidate), kBusyHint);

  // Another run's button, and the command-line run, start nothing and say so.
  EXPECT_EQ(presenter.ClickRun(kValidate), WindowPresenter::RunClick::kIgnored);
  EXPECT_EQ(presenter.StatusText(), kIgnoredClickNote);
  EXPECT_EQ(presenter.ClickRun(std::nullopt), WindowPresenter::RunClick::kIgnored);
  presenter.NoteExpired();

  // The button that reads "Running" stops the run; the workbench is asked once.
  EXPECT_EQ(presenter.ClickRun(kValidateAll), WindowPresenter::RunClick::kStop);
  EXPECT_TRUE(presenter.RequestStop());
  EXPECT_EQ(presenter.ClickRun(kValidateAll), WindowPresenter::RunClick::kStop);
  EXPECT_FALSE(presenter.RequestStop());
  EXPECT_EQ(presenter.StatusText(), "Stopping after the current candidate");

  presenter.Show(Shared(Idle()));
  presenter.RunEnded();
  EXPECT_FALSE(presenter.RunGoing());
  EXPECT_EQ(presenter.ClickRun(kValidate), WindowPresenter::RunClick::kStart);
  EXPECT_FALSE(presenter.StopRequested());
}

// During a run only its own button takes clicks, and the others say why; Clear and Clean stay enabled.
TEST(WindowPresenterTest, OtherRunButtonsAreDisabledDuringARun) {
  WindowPresenter presenter;
  presenter.Show(Shared(Idle()));
  for (size_t i = 0; i < kWindowButtons.size(); ++i) EXPECT_TRUE(presenter.ButtonEnabled(i)) << i;
  ASSERT_EQ(presenter.ClickRun(kValidateAll), WindowPresenter::RunClick::kStart);
  // Before the run's first state shows, its button already takes the click that stops it.
  EXPECT_TRUE(presenter.ButtonEnabled(kValidateAll));
  presenter.Show(Shared(Running(kValidateAll, {})));
  for (size_t i = 0; i < kWindowButtons.size(); ++i) {
    const bool own = i == kValidateAll, run = kWindowButtons[i].startsRun;
    EXPECT_EQ(presenter.ButtonEnabled(i), own || !run) << kWindowButtons[i].name;
    EXPECT_EQ(presenter.ButtonHint(i), own   ? kRunButtonStopHint
                                       : run ? kBusyHint
                                             : "")
        << kWindowButtons[i].name;
  }
  presenter.Show(Shared(Idle()));
  presenter.RunEnded();
  for (size_t i = 0; i < kWindowButtons.size(); ++i) {
    EXPECT_TRUE(presenter.ButtonEnabled(i)) << i;
    EXPECT_EQ(presenter.ButtonHint(i), "") << i;
  }
}

// A small command clicked during a run waits for its end, listed in the status line; at the end they
// come in an order that keeps the run's lines: a Clear removes only the lines from before the run.
TEST(WindowPresenterTest, SmallCommandsDuringARunWaitForItsEnd) {
  using Kind = SmallCommand::Kind;
  WindowPresenter presenter({"StrLen_RTL", "StrLen_Fast"});
  presenter.Show(Shared(Idle()));
  EXPECT_EQ(presenter.Click({Kind::kClear}), SmallCommand{Kind::kClear});
  EXPECT_EQ(presenter.Click({Kind::kSelect, 1}), (SmallCommand{Kind::kSelect, 1}));
  presenter.Show(Shared(Idle()));  // the workbench has yet to select it: its check mark stays
  EXPECT_EQ(presenter.Show(Shared(Idle())).checkedIndex, -1);
  WindowState selected = Idle();
  selected.itemIndex = 1;
  EXPECT_EQ(presenter.Show(Shared(selected)).checkedIndex, 1);

  presenter.ClickRun(kValidateAll);
  presenter.Show(Shared(WithProgress(Running(kValidateAll, {}), RunKind::Validate, 2, 0)));
  for (const SmallCommand& click : {SmallCommand{Kind::kClean}, SmallCommand{Kind::kClear},
                                    SmallCommand{Kind::kErrorDialog, 1}, SmallCommand{Kind::kSelect, 0}}) {
    EXPECT_EQ(presenter.Click(click), std::nullopt);
  }
  EXPECT_EQ(presenter.StatusText(),
            "candidate 1 of 2; StrLen_RTL for the next run; error dialog on from the next run; "
            "Clear after the run; Clean after the run");
  // The run moves the workbench's selection along; the check mark stays on the user's choice.
  WindowState second = WithProgress(Running(kValidateAll, {}), RunKind::Validate, 2, 1);
  second.itemIndex = 1;
  EXPECT_EQ(presenter.Show(Shared(second)).checkedIndex, -1);

  presenter.Show(Shared(Ended(WithProgress(selected, RunKind::Validate, 2, 2))));
  const std::vector<SmallCommand> after = presenter.RunEnded();
  const std::vector<SmallCommand> expected = {
      {Kind::kSelect, 0}, {Kind::kErrorDialog, 1}, {Kind::kClearBeforeRun}, {Kind::kClean}};
  EXPECT_EQ(after, expected);
  EXPECT_EQ(presenter.StatusText(), "");
  EXPECT_TRUE(presenter.RunEnded().empty());
}

// Esc asks the workbench to stop only while a run is going: a stop asked between runs would end the
// next run at its start.
TEST(WindowPresenterTest, StopKeyBetweenRunsDoesNothing) {
  WindowPresenter presenter;
  presenter.Show(Shared(Idle()));
  EXPECT_FALSE(presenter.RequestStop());
  EXPECT_EQ(presenter.StatusText(), "");
  ASSERT_EQ(presenter.ClickRun(kValidate), WindowPresenter::RunClick::kStart);
  EXPECT_TRUE(presenter.RequestStop());
  presenter.RunEnded();
  EXPECT_FALSE(presenter.RequestStop());
}

// The status line follows the run driver's counts in the states, and what a stopped run did stays
// after it until the next run begins.
TEST(WindowPresenterTest, StatusFollowsTheRunDriversCounts) {
  WindowPresenter presenter;
  presenter.Show(Shared(Idle()));
  presenter.ClickRun(kValidateAll);
  presenter.Show(Shared(WithProgress(Running(kValidateAll, {}), RunKind::Validate, 3, 0, 10)));
  EXPECT_EQ(presenter.StatusText(), "candidate 1 of 3");
  presenter.Show(Shared(WithProgress(Running(kValidateAll, {"one"}), RunKind::Validate, 3, 1, 90)));
  EXPECT_EQ(presenter.StatusText(), "candidate 2 of 3, about 3 min left");
  presenter.RequestStop();
  EXPECT_EQ(presenter.StatusText(), "Stopping after the current candidate");
  // The window never saw the second candidate finish: the ended run's own counts say where it stopped.
  presenter.Show(Shared(Ended(WithProgress(Idle(), RunKind::Validate, 3, 2, 150))));
  presenter.RunEnded();
  EXPECT_EQ(presenter.StatusText(), "Stopped after 2 of 3 candidates");

  // A lone validation counts its tests and stops between them; a new run clears the last run's text.
  presenter.ClickRun(kValidate);
  WindowState lone = WithProgress(Running(kValidate, {}), RunKind::Validate, 1, 0);
  lone.progress.test = 11;
  lone.progress.testPercent = 40;
  presenter.Show(Shared(lone));
  EXPECT_EQ(presenter.StatusText(), "test 11 of 17, 40 %");
  presenter.RequestStop();
  EXPECT_EQ(presenter.StatusText(), "Stopping after the current test");
  WindowState loneEnded = Ended(lone);
  loneEnded.buttonCaptions = Idle().buttonCaptions;
  presenter.Show(Shared(loneEnded));
  presenter.RunEnded();
  EXPECT_EQ(presenter.StatusText(), "Stopped after test 11 of 17");

  // A run that was not stopped leaves no text behind.
  presenter.ClickRun(kBenchTest);
  presenter.Show(Shared(WithProgress(Running(kBenchTest, {}), RunKind::BenchTest, 8, 0)));
  EXPECT_EQ(presenter.StatusText(), "candidate 1 of 8");
  presenter.Show(Shared(Ended(WithProgress(Idle(), RunKind::BenchTest, 8, 8))));
  presenter.RunEnded();
  EXPECT_EQ(presenter.StatusText(), "");
}

TEST(WindowPresenterTest, ClosingWaitsForTheRunOrAsks) {
  using Step = WindowPresenter::CloseStep;
  {
    WindowPresenter idle;
    EXPECT_EQ(idle.CloseRequested(), Step::kQueueClose);
    EXPECT_EQ(idle.CloseRequested(), Step::kIgnore);  // the first close is on its way
    idle.CloseApproved();
    EXPECT_EQ(idle.CloseRequested(), Step::kClose);
  }
  WindowPresenter running;
  running.ClickRun(kValidateAll);
  ASSERT_EQ(running.CloseRequested(), Step::kAskStopAndQuit);
  EXPECT_EQ(running.StopAndQuitAnswered(false), Step::kIgnore);
  EXPECT_FALSE(running.StopRequested());
  ASSERT_EQ(running.CloseRequested(), Step::kAskStopAndQuit);
  EXPECT_EQ(running.StopAndQuitAnswered(true), Step::kQueueClose);
  EXPECT_TRUE(running.StopRequested());
  EXPECT_EQ(running.CloseRequested(), Step::kIgnore);
}

TEST(WindowPresenterTest, SaveNamesTheReportType) {
  const struct {
    const char* chosen;
    bool htmlFilter;
    const char* saved;
  } kCases[] = {
      {"results", false, "results"},  // no extension is added to a text name
      {"results.txt", false, "results.txt"},
      {"results", true, "results.html"},
      {"results.txt", true, "results.txt.html"},
      {"Results.HTM", true, "Results.HTM"},
      {"", true, ""},  // cancelled
  };
  for (const auto& c : kCases) EXPECT_EQ(SaveFileName(c.chosen, c.htmlFilter), c.saved) << c.chosen;

  testing_support::TemporaryFolder folder;
  const std::vector<std::string> lines = {"StrLen_RTL\t1\tPassed", ""};
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  SaveReport(folder.File("r.txt"), lines, MachineTexts{});
  EXPECT_EQ(read(folder.File("r.txt")), "StrLen_RTL\t1\tPassed\r\n\r\n");
  SaveReport(folder.File("r.Html"), lines, MachineTexts{});
  EXPECT_EQ(read(folder.File("r.Html")).rfind("<!DOCTYPE html>", 0), 0u);
}

// Each caption a user can reach by Alt and a letter marks one letter, no two the same; other texts
// (a run's caption, a candidate's name) show as written.
TEST(WindowKeysTest, EveryCaptionMarksALetterOfItsOwn) {
  testing_support::QuietView view;
  Workbench workbench(view, {});
  std::vector<std::pair<std::string, std::string>> captions;  // as written, as marked
  for (const char* fixed : {"Close", "ShowErrorDialogCheckBox", "Function Selection"})
    captions.emplace_back(fixed, MnemonicCaption(fixed));
  for (size_t i = 0; i < kWindowButtons.size(); ++i) {
    const std::string caption = (workbench.*kWindowButtons[i].button).caption;
    captions.emplace_back(caption, ButtonCaption(i, caption));
  }
  std::set<char> letters;
  for (const auto& [caption, marked] : captions) {
    EXPECT_EQ(ShownCaption(marked), caption);
    const size_t mark = marked.find('&');
    ASSERT_NE(mark, std::string::npos) << caption;
    EXPECT_EQ(marked.find('&', mark + 1), std::string::npos) << marked;
    EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(marked[mark + 1]))).second) << marked;
  }
  // A button keeps its letter through the captions a run gives it; "Running" has none.
  const size_t benchmarkAll = WindowButtonPosition("RunAllBenchmarksButton");
  EXPECT_EQ(ButtonCaption(benchmarkAll, "Benchmark All"), "Benchma&rk All");
  EXPECT_EQ(ButtonCaption(benchmarkAll, "Run All"), "&Run All");
  EXPECT_EQ(ButtonCaption(benchmarkAll, kRunButtonCaption), kRunButtonCaption);
  EXPECT_EQ(MnemonicCaption("ShowErrorDialogCheckBox", "CheckBox"), "Show&ErrorDialog\nCheckBox");
  EXPECT_EQ(MnemonicCaption("Fish & Chips"), "Fish && Chips");
  EXPECT_EQ(ShownCaption("Fish && Chips"), "Fish & Chips");
}

TEST(WindowPresenterTest, TextsForTheBoxes) {
  EXPECT_TRUE(FitsAMessageBox("Validation failed at test 3"));
  EXPECT_FALSE(FitsAMessageBox("two\nlines"));
  EXPECT_FALSE(FitsAMessageBox(std::string(401, 'A')));
  const struct {
    std::string text;
    bool utf8;
  } kCases[] = {
      {"plain", true},
      {"\xc3\xa9t\xc3\xa9", true},
      {"\xe2\x82\xac", true},
      {"\xf0\x9f\x98\x80", true},
      {"\xe9t\xe9", false},
      {"\xc3", false},
      {"\xc0\xaf", false},
      {"\xed\xa0\x80", false},
      {"\xf4\x90\x80\x80", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
  EXPECT_EQ(PageCount(0, 60), 1);
  EXPECT_EQ(PageCount(120, 60), 2);
  EXPECT_EQ(PageCount(121, 60), 3);
  EXPECT_EQ(PageNumberText(2, 3), "Page 2 of 3");
}

// The font narrows only as far as the names need; a name too long for every width does not make it
// narrow for nothing.
TEST(WindowFontFitTest, NarrowsUntilTheNamesFit) {
  // Each step takes a tenth off a name's width of ten pixels per letter.
  const auto width = [](size_t step, const std::string& name) {
    return static_cast<double>(name.size()) * 10 * (10 - static_cast<double>(step)) / 10;
  };
  const struct {
    std::vector<std::string> names;
    size_t step;
  } kCases[] = {
      {{"abcdefgh", "abc"}, 0},                        // 80 pixels fit 80
      {{"abcdefghi"}, 2},                              // 90, 81, then 72
      {{"abcdefghi", "x" + std::string(40, 'y')}, 2},  // the long one is cut in the list
      {{std::string(40, 'y')}, 0},  // none fits even at the narrowest: the face's own width
      {{}, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(NarrowingThatFits(c.names, 4, 80, width), c.step) << c.names.size();
  EXPECT_EQ(NameRoom(96), 95.0 * 96 / 72 - kNameClearancePx);
}

}  // namespace
}  // namespace strlenbv
