// Benchmarks in interleaved rounds: the calls of each benchmark, the orders of the rounds, and the
// document's rounds and summary with its paired ratios, against the schema.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "app/results_document.h"
#include "app/round_summary.h"
#include "app/workbench.h"
#include "benchmark/statistics.h"
#include "tests/cli/results_fixture.h"
#include "tests/cli/schema_check.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/recording_view.h"

namespace strlenbv {
namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::ResultsSchema;
using testing_support::SchemaViolations;
using testing_support::TemporaryFolder;

// Every string start the candidate was called with, folded into one number per benchmark.
uint64_t callTrace = 0;
uint32_t STRLENBV_CANDIDATE_CC Tracing(const char* s) {
  callTrace = callTrace * 1'000'003 + reinterpret_cast<uintptr_t>(s);
  return 0;
}

// Each read advances the clock by the ticks of the candidate selected, so that every repetition of
// candidate i lasts ticks[i] whichever read it starts at.
class PerCandidateCounter : public HighResolutionCounter {
 public:
  PerCandidateCounter(const Workbench*& workbench, std::vector<int64_t> ticks)
      : workbench_(workbench), ticks_(std::move(ticks)) {}
  bool QueryFrequency(int64_t& ticksPerSecond) override {
    ticksPerSecond = 1'000'000;
    return true;
  }
  bool QueryCounter(int64_t& ticks) override {
    now_ += workbench_ ? ticks_[static_cast<size_t>(workbench_->ItemIndex())] : 1;
    ticks = now_;
    return true;
  }

 private:
  const Workbench*& workbench_;
  std::vector<int64_t> ticks_;
  int64_t now_ = 1'000'000'000;
};

// The call trace of each benchmark as it ends, and its round.
class TraceRecorder : public CandidateObserver {
 public:
  void OnCandidateOutcome(const CandidateOutcome& outcome) override {
    traces.push_back(callTrace);
    indices.push_back(outcome.index);
    rounds.push_back(outcome.round);
    callTrace = 0;
  }
  std::vector<uint64_t> traces;
  std::vector<int> indices, rounds;
};

TEST(BenchRounds, EachRoundBenchmarksEveryCandidateInItsOrderWithTheCallsOfAPlainBenchmark) {
  // The baseline, one 10 % slower, one 10 % faster, one that faults (each benchmark makes its 374
  // million calls, so the few it takes).
  const std::vector<int64_t> ticks = {1000, 1100, 900, 1000};
  const Workbench* selected = nullptr;
  PerCandidateCounter counter(selected, ticks);
  RegionalFormats formats;
  testing_support::RecordingView view;
  Workbench w(view,
              {{0, "Base", Tracing},
               {1, "Slower", Tracing},
               {2, "Faster", Tracing},
               {3, "StrLen_Broken_Ud2", StrLen_Broken_Ud2}},
              counter, formats);
  w.FormCreate();
  selected = &w;
  TraceRecorder recorder;
  const ObserverScope observing(w, recorder);
  // A plain benchmark's calls, for reference.
  w.SetItemIndex(0);
  w.BenchmarkButtonClick();
  ASSERT_EQ(recorder.rounds, std::vector<int>{0});
  const uint64_t plainTrace = recorder.traces[0];
  w.ReportRichEdit.Clear();

  TemporaryFolder folder;
  const std::string file = folder.File("rounds.json");
  constexpr int kRounds = 2;
  constexpr uint32_t kSeed = 12345;
  const std::optional<RoundsSettings> settings = RoundsSettings{kRounds, kSeed, 0};
  const std::vector<int> positions = {0, 1, 2, 3};
  RunWithResults(
      w, "bench", file,
      [&] {
        w.BenchmarkRounds(positions, kRounds, kSeed);
        return 0;
      },
      {}, &settings);

  // Each round in the order RoundOrder gives, every benchmark with the plain benchmark's calls.
  std::vector<int> expectedIndices, expectedRounds;
  for (int round = 1; round <= kRounds; ++round) {
    for (int k : RoundOrder(4, kSeed, round)) {
      expectedIndices.push_back(k);
      expectedRounds.push_back(round);
    }
  }
  EXPECT_EQ(std::vector<int>(recorder.indices.begin() + 1, recorder.indices.end()), expectedIndices);
  EXPECT_EQ(std::vector<int>(recorder.rounds.begin() + 1, recorder.rounds.end()), expectedRounds);
  for (size_t i = 1; i < recorder.traces.size(); ++i) {
    if (recorder.indices[i] != 3) {
      EXPECT_EQ(recorder.traces[i], plainTrace) << "benchmark " << i;
    }
  }
  EXPECT_EQ(w.ReportRichEdit.Count(), 4 * kRounds);

  const json d = ReadJson(file);
  EXPECT_TRUE(SchemaViolations(ResultsSchema(), d).empty())
      << ::testing::PrintToString(SchemaViolations(ResultsSchema(), d));
  EXPECT_EQ(d["rounds"], kRounds);
  EXPECT_EQ(d["seed"], kSeed);
  EXPECT_EQ(d["baseline"], "Base");
  ASSERT_EQ(d["results"].size(), 4u * kRounds);
  for (size_t i = 0; i < d["results"].size(); ++i) {
    EXPECT_EQ(d["results"][i]["round"], expectedRounds[i]) << i;
    EXPECT_EQ(d["results"][i]["index"], expectedIndices[i]) << i;
  }
  // In list order; the exact Bench of a repetition of t ticks is t / 1e6 s x (2780 + 3180).
  const json& summary = d["summary"];
  ASSERT_EQ(summary.size(), 4u);
  const char* verdicts[] = {nullptr, "slower", "faster"};
  for (size_t i = 0; i < 3; ++i) {
    const json& c = summary[i];
    EXPECT_EQ(c["index"], static_cast<int>(i));
    EXPECT_EQ(c["verdict"], "Timed");
    ASSERT_EQ(c["roundBench"].size(), static_cast<size_t>(kRounds));
    const double bench = static_cast<double>(ticks[i]) / 1e6 * 5960;
    for (const json& value : c["roundBench"]) EXPECT_NEAR(value.get<double>(), bench, 1e-9);
    EXPECT_NEAR(c["Bench"]["median"].get<double>(), bench, 1e-9);
    if (!verdicts[i]) {
      EXPECT_FALSE(c.contains("ratio"));
      continue;
    }
    EXPECT_NEAR(c["ratio"]["median"].get<double>(), static_cast<double>(ticks[i]) / 1000, 1e-12);
    EXPECT_EQ(c["ratio"]["verdict"], verdicts[i]);
  }
  EXPECT_EQ(summary[3], (json{{"index", 3},
                              {"name", "StrLen_Broken_Ud2"},
                              {"alignment", summary[3]["alignment"]},
                              {"verdict", "Failed"},
                              {"roundBench", json::array()}}));
}

// The ratio pairs rounds, not sorted values: a drift that slows both alike in a round cancels, and a
// round either failed in is left out.
TEST(BenchRounds, RatiosPairTheRoundsBothWereTimedIn) {
  const auto entry = [](int index, int round, double seconds, bool timed = true) {
    CandidateResult r;
    r.index = index;
    r.name = index == 0 ? "Base" : "Mine";
    r.round = round;
    r.verdict = timed ? "Timed" : "Failed";
    if (timed) {
      r.subBench1Times.assign(RepeatCount, seconds);
      r.subBench2Times.assign(RepeatCount, seconds);
    }
    return r;
  };
  // The baseline drifts 1.0, 2.0, 3.0; Mine is 0.9 of it in every round.
  std::vector<CandidateResult> results = {entry(1, 1, 0.9), entry(0, 1, 1.0), entry(0, 2, 2.0),
                                          entry(1, 2, 1.8), entry(1, 3, 2.7), entry(0, 3, 3.0)};
  RoundsSummary summary = SummarizeRounds(results, 0);
  ASSERT_EQ(summary.baseline, 0);
  ASSERT_TRUE(summary.candidates[1].ratio);
  EXPECT_NEAR(summary.candidates[1].ratio->low, 0.9, 1e-12);
  EXPECT_NEAR(summary.candidates[1].ratio->high, 0.9, 1e-12);
  EXPECT_EQ(RatioVerdict(*summary.candidates[1].ratio), "faster");
  // Their medians alone hold no difference: 1.8 against 2.0 with ranges that overlap.
  EXPECT_TRUE(summary.candidates[1].bench->Holds(2.0 * 5960));

  // A baseline that failed a round: no ratio for anyone, and it is Failed.
  results.push_back(entry(0, 4, 0, false));
  results.push_back(entry(1, 4, 3.6));
  summary = SummarizeRounds(results, 0);
  EXPECT_TRUE(summary.candidates[0].failed);
  EXPECT_FALSE(summary.candidates[1].ratio);
}

// The checker's reach over the members of rounds.
TEST(ResultsSchema, RejectsRoundsDocumentsThatBreakIt) {
  ResultsRun run;
  run.command = "bench";
  CandidateResult timed;
  timed.name = "StrLen_RTL";
  timed.verdict = "Timed";
  timed.round = 1;
  timed.subBench1Times.assign(RepeatCount, 0.1);
  timed.subBench2Times.assign(RepeatCount, 0.3);
  CandidateResult other = timed;
  other.index = 1;
  other.name = "StrLen_LIBC";
  run.results = {timed, other};
  run.rounds = RoundsSettings{1, 7, 0};
  const json good = ResultsDocument(run, testing_support::TestMachine());
  ASSERT_TRUE(SchemaViolations(ResultsSchema(), good).empty())
      << ::testing::PrintToString(SchemaViolations(ResultsSchema(), good));
  ASSERT_EQ(good["summary"][1]["ratio"]["verdict"], "no difference shown");

  const struct {
    const char* what;
    const char* pointer;
    json value;  // null removes the member
  } cases[] = {
      {"rounds without a seed", "/seed", nullptr},
      {"rounds without a summary", "/summary", nullptr},
      {"a seed beyond 32 bits", "/seed", 4294967296},
      {"round 0", "/results/0/round", 0},
      {"1001 rounds", "/rounds", 1001},
      {"a ratio verdict of no kind", "/summary/1/ratio/verdict", "same"},
      {"a ratio without its interval", "/summary/1/ratio/low", nullptr},
      {"a summary without its round values", "/summary/0/roundBench", nullptr},
  };
  for (const auto& c : cases) {
    json bad = good;
    const json::json_pointer at(c.pointer);
    if (c.value.is_null()) {
      bad[at.parent_pointer()].erase(at.back());
    } else {
      bad[at] = c.value;
    }
    EXPECT_FALSE(SchemaViolations(ResultsSchema(), bad).empty()) << c.what;
  }
}

}  // namespace
}  // namespace strlenbv
