// The terminal's progress line, drawn on a stream that stands in for a terminal: what it says of the
// run, and that every note and the run's end take it off the terminal first.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/workbench.h"
#include "cli/terminal_outcomes.h"
#include "cli/terminal_view.h"
#include "platform/terminal.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/fake_machine_texts.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv {
namespace {

TEST(ProgressLineTest, CountsTheStepsOrPointsAndNamesTheTestUnderWay) {
  RunProgress candidates;
  candidates.total = 4;
  candidates.done = 2;
  candidates.current = "StrLen_RTL";
  candidates.seconds = 10;
  RunProgress lone;
  lone.total = 1;
  lone.current = "StrLen_RTL";
  lone.test = 8;
  lone.testPercent = 40;
  RunProgress sweep;
  sweep.command = RunKind::Sweep;
  sweep.total = 2;
  sweep.current = "StrLen_RTL";
  sweep.points = 250;
  sweep.pointsTotal = 1000;
  sweep.seconds = 5;
  const struct {
    const char* what;
    RunProgress progress;
    const char* line;
  } cases[] = {
      {"candidates, half done", candidates, "[2/4] StrLen_RTL  (about 0:10 left)"},
      {"inside a lone validation", lone, "[0/1] StrLen_RTL  test 8 of 17, 40 %  (about --:-- left)"},
      {"a sweep's points", sweep, "[250/1000] StrLen_RTL  (about 0:15 left)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressLine(c.progress), c.line) << c.what;
}

// What the view wrote on its error stream.
std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// A validation of one row as strlenbv-cli asks for it: by default (--jobs 0) and on one thread alike,
// the line names the test under way, which a row handed to a worker could not report.
TEST(TerminalProgressTest, ALoneValidationShowsItsTestsAndLeavesNoLineBehind) {
  for (const int jobs : {0, 1}) {
    SCOPED_TRACE(jobs);
    const testing_support::ScratchDirectory directory;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), std::fclose);
    ASSERT_NE(errors, nullptr);
    TerminalView view(errors.get(), true);
    TerminalOutcomes outcomes(view);
    testing_support::FakeCounter counter({1000});
    // Passes tests 1 to 7, fails test 8.
    Workbench workbench(view, {{0, "StrLen_Broken_Reads16", StrLen_Broken_Reads16}}, counter);
    workbench.SetMachineTexts(testing_support::FakeMachineTexts());
    workbench.FormCreate();
    const ObserverScope observing(workbench, outcomes);

    EXPECT_TRUE(workbench.Run({RunKind::Validate, false, {0}, jobs}));

    const std::string text = Contents(errors.get());
    const std::string erase = EraseLine();
    for (const int test : {1, 7, 8}) {
      EXPECT_NE(text.find(erase + "[0/1] StrLen_Broken_Reads16  test " + std::to_string(test) + " of 17, "),
                std::string::npos)
          << "test " << test << " in: " << text;
    }
    EXPECT_NE(
        text.find(erase + "strlenbv-cli: StrLen_Broken_Reads16: Function failed in Validate on exception8 "),
        std::string::npos)
        << "the failure's note starts on a cleared line: " << text;
    ASSERT_GE(text.size(), erase.size());
    EXPECT_EQ(text.substr(text.size() - erase.size()), erase) << "the run's end clears the line: " << text;
    EXPECT_EQ(outcomes.Failures(), 1);
  }
}

}  // namespace
}  // namespace strlenbv
