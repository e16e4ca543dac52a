// The benchmark commands of the workbench: lines, ranking, spreads, Clean, Align Check, and the
// errors that end a handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>

#include "app/workbench.h"
#include "benchmark/bench_strings.h"
#include "candidates/random_state.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/benchmark/workbench_fixture.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/recording_view.h"

namespace strlenbv {
namespace {

using testing_support::Bench;
using testing_support::FakeCounter;

uint32_t STRLENBV_CANDIDATE_CC ReturnAtOnce(const char*) {
  return 0;
}

using testing_support::kTicks;

std::string QuickLine(const char* name) {
  return std::string(name) + '\t' + AlignmentDigit(ReturnAtOnce) + "\t278\t318\t596";
}
std::string Failed(const char* name) {
  return std::string(name) + "\tFailed\t9999\t9999\t9999";
}

// Keeps the strings of the calls it is asked to, returning the length of each.
struct Recording {
  int keep = 0;  // the next this many calls are kept
  std::vector<const char*> kept;
  const char* last = nullptr;
} g_recording;

// Out of line, so that the candidate saves no registers on the calls it does not keep.
__attribute__((noinline)) void Keep(const char* s) {
  g_recording.kept.push_back(s);
  --g_recording.keep;
}

uint32_t STRLENBV_CANDIDATE_CC RecordingStrLen(const char* s) {
  Recording& r = g_recording;
  if (r.keep > 0) [[unlikely]]
    Keep(s);
  r.last = s;
  // The distance to the terminator of the buffer the string lies in: right for every string the
  // benchmark passes, and cheaper than a scan.
  const bool inString1 = s >= BenchString1 && s < BenchString1 + BenchString1Size;
  const char* terminator =
      inString1 ? BenchString1 + BenchString1Size - 1 : BenchString2 + BenchString2Size - 1;
  return static_cast<uint32_t>(terminator - s);
}

// A byte scan that counts one too many in a string holding the bytes 0x80 0x7F: the first test
// that fails it is one that draws random strings from the generator.
uint32_t STRLENBV_CANDIDATE_CC WrongAfter807F(const char* s) {
  uint32_t n = 0;
  bool pair = false;
  for (; s[n] != 0; ++n) {
    if (n > 0 && static_cast<unsigned char>(s[n - 1]) == 0x80 && static_cast<unsigned char>(s[n]) == 0x7F)
      pair = true;
  }
  return n + (pair ? 1 : 0);
}

// The generator state `steps` draws after `state`, by squaring the step x -> a x + 1.
uint32_t Advance(uint32_t state, uint64_t steps) {
  uint32_t a = kRandomMultiplier, c = 1, total_a = 1, total_c = 0;
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) total_a *= a, total_c = a * total_c + c;
    c = a * c + c;
    a *= a;
  }
  return total_a * state + total_c;
}

std::vector<const char*> Starts(const char* base, uint32_t bound, uint32_t state, size_t count) {
  std::vector<const char*> starts;
  for (size_t i = 0; i < count; ++i) starts.push_back(base + DrawBelow(state, bound));
  return starts;
}

// What one benchmark passed: the generator state at every counter read (before and after each
// batch, which fixes every string of the batch) and the first strings of each workload.
struct Passed {
  std::vector<uint32_t> states;
  std::vector<const char*> kept;
};

Passed Record(FakeCounter& counter, const std::function<void()>& benchmark) {
  constexpr size_t kKept = 8;
  Passed passed;
  g_recording = {};
  const int first = counter.reads;
  counter.onRead = [&, first](int read) {
    passed.states.push_back(RandomState);
    if ((read - first) % (2 * RepeatCount) == 0) g_recording.keep = kKept;  // a workload's first batch
  };
  benchmark();
  counter.onRead = nullptr;
  passed.kept = g_recording.kept;
  return passed;
}

TEST(SubBenchmarks, EveryBenchmarkPassesTheSameStringsAlsoAfterAValidation) {
  Bench bench({{0, "StrLen_Recording_a", RecordingStrLen}, {1, "StrLen_WrongAfter807F", WrongAfter807F}});
  Workbench& w = bench.workbench;
  RandomState = 99;  // whatever an earlier run left
  int lastOf1 = 0;
  const Passed first = Record(bench.counter, [&] {
    EXPECT_EQ(w.RunSubBench1(), 278);
    EXPECT_EQ(w.ResultEdit.text, std::to_string(std::strlen(g_recording.last)));
    lastOf1 = std::stoi(w.ResultEdit.text);
    EXPECT_EQ(w.RunSubBench2(), 318);
  });
  EXPECT_GE(lastOf1, 1);
  EXPECT_LE(lastOf1, 24);
  const int lastOf2 = std::stoi(w.ResultEdit.text);
  EXPECT_EQ(lastOf2, std::strlen(g_recording.last));
  EXPECT_GE(lastOf2, 26);
  EXPECT_LE(lastOf2, 249);

  // Workload 1 starts from 0, and workload 2 goes on from where workload 1's draws left the generator.
  std::vector<uint32_t> expected;
  uint64_t draws = 0;
  for (uint32_t calls : {SubBench1Calls, SubBench2Calls}) {
    for (int r = 0; r < RepeatCount; ++r) {
      expected.push_back(Advance(0, draws));
      draws += calls;
      expected.push_back(Advance(0, draws));
    }
  }
  EXPECT_EQ(first.states, expected);
  std::vector<const char*> starts = Starts(BenchString1, 24, 0, 8);
  const std::vector<const char*> starts2 = Starts(BenchString2, 224, expected[2 * RepeatCount], 8);
  starts.insert(starts.end(), starts2.begin(), starts2.end());
  EXPECT_EQ(first.kept, starts);

  // The validation tests draw from the same generator.
  const uint32_t before = RandomState;
  w.SetItemIndex(1);
  w.ValidateButtonClick();
  EXPECT_EQ(bench.Lines().back(),
            std::string("StrLen_WrongAfter807F\t") + AlignmentDigit(WrongAfter807F) + "\tFailed");
  EXPECT_NE(RandomState, before);

  w.SetItemIndex(0);
  const Passed second = Record(bench.counter, [&] { w.BenchmarkSelected(); });
  EXPECT_EQ(second.states, first.states);
  EXPECT_EQ(second.kept, first.kept);
  EXPECT_EQ(bench.Lines().back(),
            std::string("StrLen_Recording_a\t") + AlignmentDigit(RecordingStrLen) + "\t278\t318\t596");
  EXPECT_EQ(w.ResultEdit.text, std::to_string(lastOf2));
}

TEST(BenchmarkAll, GoesOnPastFaultsRanksOldAndNewLinesAndEndsWithRunAll) {
  Bench bench({{0, "StrLen_Fault_a", StrLen_Broken_Ud2},
               {1, "StrLen_Quick_a", ReturnAtOnce},
               {2, "StrLen_Pops_a", StrLen_Broken_PopsTooMuch}});
  bench.Fill({"StrLen_Old_a\t0\t100\t100\t200"});
  Workbench& w = bench.workbench;
  EXPECT_TRUE(w.RunCommand([&] { w.RunAllBenchmarksButtonClick(); }));
  EXPECT_EQ(bench.Lines(),
            (std::vector<std::string>{"StrLen_Old_a\t0\t100\t100\t200", QuickLine("StrLen_Quick_a"),
                                      Failed("StrLen_Fault_a"), Failed("StrLen_Pops_a")}));
  EXPECT_EQ(w.RunAllBenchmarksButton.caption, "Run All");
  // The elapsed time in the long time format; how long it is depends on the machine's load.
  EXPECT_TRUE(std::regex_match(w.RunTimeEdit.text, std::regex("[0-9]+:[0-5][0-9]:[0-5][0-9]")))
      << w.RunTimeEdit.text;
  EXPECT_EQ(bench.view.scrollsToTop, 3);
  EXPECT_EQ(w.ItemIndex(), 2) << "the selection stays on the last entry";
  EXPECT_TRUE(bench.view.errors.empty());
}

TEST(BenchmarkAll, CounterErrorsGiveFailureLinesAndTheRunGoesOn) {
  const struct {
    const char* what;
    std::vector<int64_t> ticks;
    int failAtRead;
  } cases[] = {{"fails", {kTicks}, 0}, {"runs backwards", {-1}, -1}};
  for (const auto& c : cases) {
    Bench bench({{0, "StrLen_Quick_a", ReturnAtOnce}, {1, "StrLen_Quick_b", ReturnAtOnce}}, c.ticks);
    bench.counter.failAtRead = c.failAtRead;
    Workbench& w = bench.workbench;
    EXPECT_TRUE(w.RunCommand([&] { w.RunAllBenchmarksButtonClick(); })) << c.what;
    EXPECT_EQ(bench.Lines(), (std::vector<std::string>{Failed("StrLen_Quick_a"), Failed("StrLen_Quick_b")}))
        << c.what;
    EXPECT_EQ(w.RunAllBenchmarksButton.caption, "Run All");
    EXPECT_TRUE(bench.view.errors.empty()) << "counter errors never reach the user";
  }
}

TEST(Benchmark, OnAnEmptyPanelAddsOneLineAndLeavesTheSpreadBoxes) {
  Bench bench({{0, "StrLen_Fault_a", StrLen_Broken_Ud2}});
  Workbench& w = bench.workbench;
  w.MaxSpreadBenchPercentageEdit = {"1.5", EditColour::Yellow};
  w.AlignMaxSpreadBenchPercentageEdit.text = "3.0";
  w.BenchmarkButtonClick();
  EXPECT_EQ(bench.Lines(), std::vector<std::string>{Failed("StrLen_Fault_a")});
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.text, "1.5");
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.colour, EditColour::Yellow);
  EXPECT_EQ(w.AlignMaxSpreadBenchPercentageEdit.text, "3.0");
  EXPECT_EQ(w.BenchmarkButton.caption, "Benchmark");
}

TEST(BenchTest, BenchmarksEveryEntryTwiceAndEntries1And2OnceMore) {
  Bench bench({{0, "StrLen_Fault_a", StrLen_Broken_Ud2},
               {1, "StrLen_Fault_b", StrLen_Broken_Ud2},
               {2, "StrLen_Fault_c", StrLen_Broken_Ud2}});
  Workbench& w = bench.workbench;
  w.BenchTestButtonClick();
  const auto count = [&](const char* name) {
    return std::count(bench.Lines().begin(), bench.Lines().end(), Failed(name));
  };
  EXPECT_EQ(bench.Lines().size(), 8u);
  EXPECT_EQ(count("StrLen_Fault_a"), 2);
  EXPECT_EQ(count("StrLen_Fault_b"), 3);
  EXPECT_EQ(count("StrLen_Fault_c"), 3);
  EXPECT_EQ(w.ItemIndex(), 2);
  EXPECT_EQ(w.BenchTestButton.caption, "Bench Test");
  EXPECT_EQ(w.BenchmarkButton.caption, "Benchmark");
  EXPECT_EQ(w.FunctionNameEdit.text, "StrLen_Fault_c")
      << "the repeated failures spread by 0 %, the last pair shown";
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.text, "0.0");
  EXPECT_TRUE(w.RunTimeEdit.text.empty());
  EXPECT_EQ(bench.view.scrollsToTop, 0);
}

// Regression: a handler that ended by an error kept the caption "Running".
TEST(KnownFaults, AnErrorEndsTheHandlerIsShownAndRestoresItsCaption) {
  const struct {
    const char* what;
    std::function<void(Workbench&)> click;
    std::function<const Button&(Workbench&)> button;
    const char* caption;
    size_t lines;  // after the three validation lines: one benchmark, then the sort stops the run
  } cases[] = {
      {"Benchmark", &Workbench::BenchmarkButtonClick,
       [](Workbench& w) -> const Button& { return w.BenchmarkButton; }, "Benchmark", 4},
      {"Benchmark All", &Workbench::RunAllBenchmarksButtonClick,
       [](Workbench& w) -> const Button& { return w.RunAllBenchmarksButton; }, "Benchmark All", 4},
      {"Bench Test", &Workbench::BenchTestButtonClick,
       [](Workbench& w) -> const Button& { return w.BenchTestButton; }, "Bench Test", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench({{0, "StrLen_Fault_a", StrLen_Broken_Ud2},
                 {1, "StrLen_Fault_b", StrLen_Broken_Ud2},
                 {2, "StrLen_Fault_c", StrLen_Broken_Ud2}});
    Workbench& w = bench.workbench;
    // The panel as Validate All leaves it.
    bench.Fill({"StrLen_Fault_a\t0\tPassed", "StrLen_Fault_b\t0\tFailed", "StrLen_Fault_c\t0\tPassed"});
    w.SetItemIndex(1);
    EXPECT_FALSE(w.RunCommand([&] { c.click(w); }));
    EXPECT_EQ(bench.view.errors, std::vector<std::string>{"'Passed' is not a valid floating point value"});
    EXPECT_EQ(c.button(w).caption, c.caption);
    EXPECT_EQ(w.BenchmarkButton.caption, "Benchmark");
    EXPECT_EQ(bench.Lines().size(), c.lines);
  }
}

// Regression: two lines of one name both reading 0 made the spread 0 / 0, an error that ended
// Benchmark All before its run log.
TEST(KnownFaults, TwoLinesReadingZeroSpreadBy0AndBenchmarkAllGoesOn) {
  Bench bench({{0, "StrLen_Fault_a", StrLen_Broken_Ud2}, {1, "StrLen_Fault_b", StrLen_Broken_Ud2}});
  bench.Fill({"StrLen_Zero_1_a\t0\t0\t0\t0", "StrLen_Zero_1_a\t0\t0\t0\t0"});
  Workbench& w = bench.workbench;
  EXPECT_TRUE(w.RunCommand([&] { w.RunAllBenchmarksButtonClick(); }));
  EXPECT_EQ(bench.Lines().size(), 4u);
  EXPECT_EQ(w.RunAllBenchmarksButton.caption, "Run All");
  EXPECT_EQ(w.FunctionNameEdit.text, "StrLen_Zero_1_a");
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.text, "0.0");
  EXPECT_EQ(w.MaxSpreadBenchPercentageEdit.colour, EditColour::Green);
  EXPECT_TRUE(w.AlignMaxSpreadBenchPercentageEdit.text.empty()) << "an equal pair is no alignment spread";
  EXPECT_TRUE(w.AlignFunctionName1Edit.text.empty());
}

}  // namespace
}  // namespace strlenbv
