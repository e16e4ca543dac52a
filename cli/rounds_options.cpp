/*
 * Runs a benchmark in several shuffled rounds and reports medians instead of a single result. The
 * parsed options become a RoundsSettings and a RunRequest; while the workbench runs, a collector
 * registered as observer stores each benchmark outcome, and the stored results are then summarized
 * once for both tables. The settings go to the caller before the run, because a results document
 * wrapped around the command reads them. Printing relies on that summary alone, so the collector
 * must be attached for the whole run.
 */
#include "cli/rounds_options.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "app/round_summary.h"
#include "cli/candidate_selection.h"

namespace strlenbv {
namespace {

// A whole decimal number from `low` to `high`, or CLI's ValidationError naming `option` and the limits.
uint64_t WholeNumber(const std::string& option, const std::string& text, uint64_t low, uint64_t high) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing end with the end of the text refuses trailing characters: "12x" parses as 12 but
  // stops at the x. A sign or leading space fails in from_chars itself, and so does a number too
  // large for 64 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    throw CLI::ValidationError(option, "'" + text + "' is not a whole number from " + std::to_string(low) +
                                           " to " + std::to_string(high));
  }
  return value;
}

// Mixes two clocks and folds the upper 32 bits into the lower, so that the narrowing to 32 bits
// does not simply drop the upper half. The value only has to vary between runs, and it is printed
// so that a run can be repeated.
uint32_t ClockSeed() {
  const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                     static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

// Gathers the entries of the run's benchmarks.
class RoundsCollector : public CandidateObserver {
 public:
  explicit RoundsCollector(const Workbench& workbench) : workbench_(workbench) {}
  void OnCandidateOutcome(const CandidateOutcome& outcome) override {
    // Outcomes of other kinds, such as validations, are passed over, since they would otherwise
    // enter the medians as benchmark results.
    if (outcome.run == CandidateRun::Benchmark)
      results.push_back(ResultOf(outcome, workbench_.CounterFrequency));
  }
  std::vector<CandidateResult> results;

 private:
  const Workbench& workbench_;
};

void PrintMedians(const RoundsSummary& summary, const RoundsSettings& settings) {
  std::printf("\nRounds: %d in random order, seed %u (--seed %u repeats the orders)\n", settings.rounds,
              settings.seed, settings.seed);
  std::printf("Medians over the rounds with their 95 %% intervals, ranked by Bench\n");
  std::printf("Function Name\tAlign\tBench\tSubBench1 per call\tSubBench2 per call\n");
  // Pointers are sorted instead of the candidates, which leaves the summary's order untouched: its
  // baseline is an index into that order.
  std::vector<const RoundedCandidate*> ranked;
  for (const RoundedCandidate& c : summary.candidates) ranked.push_back(&c);
  std::stable_sort(ranked.begin(), ranked.end(), [](const RoundedCandidate* a, const RoundedCandidate* b) {
    // Candidates with a result come before those without. Two without one compare as equal,
    // because a->bench is then empty, and the stable sort keeps them in summary order, as it does
    // for equal medians.
    if (a->bench.has_value() != b->bench.has_value()) return a->bench.has_value();
    return a->bench && a->bench->value < b->bench->value;
  });
  bool short_ = false;
  for (const RoundedCandidate* c : ranked) {
    if (!c->bench) {
      std::printf("%s\t%c\tFailed\n", c->name.c_str(), c->digit);
      continue;
    }
    // One short interval is enough to print the note once below the table; the trailing underscore
    // avoids the keyword short.
    short_ = short_ || c->bench->shortOfConfidence;
    std::printf("%s\t%c\t%s\t%s\t%s\n", c->name.c_str(), c->digit, EstimateText(*c->bench, 1, "").c_str(),
                EstimateText(*c->perCall1, 3, "ns").c_str(), EstimateText(*c->perCall2, 3, "ns").c_str());
  }
  if (short_) {
    std::printf(
        "Fewer than 6 rounds: an interval is the range of the rounds and holds the median with less "
        "than 95 %% confidence\n");
  }
}

void PrintRatios(const RoundsSummary& summary) {
  // The index must not be negative; BenchInRounds checks that before calling.
  const RoundedCandidate& baseline = summary.candidates[static_cast<size_t>(summary.baseline)];
  std::printf(
      "\nAgainst %s, round by round: each one's Bench over the baseline's in the same round (below 1 "
      "is faster), median and 95 %% interval\n",
      baseline.name.c_str());
  if (baseline.failed || baseline.roundBench.empty()) {
    std::printf("No ratios: the baseline %s failed\n", baseline.name.c_str());
    return;
  }
  for (const RoundedCandidate& c : summary.candidates) {
    // Compared by address, so a candidate that merely shares the baseline's name still gets its
    // line.
    if (&c == &baseline) continue;
    if (!c.ratio) {
      std::printf("%s  failed: no ratio to %s\n", c.name.c_str(), baseline.name.c_str());
      continue;
    }
    const std::string verdict = RatioVerdict(*c.ratio);
    // The wording must fit the verdict: "no difference shown" takes "against", while a verdict of
    // faster or slower takes "than".
    const std::string phrase = verdict == "no difference shown" ? verdict + " against" : verdict + " than";
    std::printf("%s  %s %s %s\n", c.name.c_str(), RatioText(*c.ratio).c_str(), phrase.c_str(),
                baseline.name.c_str());
  }
}

}  // namespace

// The callbacks hold the shared options by value, so the options live as long as the parser does,
// whatever the caller does with the returned pointer.
std::shared_ptr<RoundsOptions> AddRoundsOptions(CLI::App& command) {
  auto options = std::make_shared<RoundsOptions>();
  command
      .add_option_function<std::string>(
          "--rounds",
          [options](const std::string& text) {
            options->rounds = static_cast<int>(WholeNumber("--rounds", text, kMinRounds, kMaxRounds));
          },
          "Benchmark the candidates N times (1 to 1000), each round in its own random order, and print each "
          "one's median over the rounds with its 95 % interval (see docs/results-json.md); no run log is "
          "written")
      ->type_name("N");
  command
      .add_option_function<std::string>(
          "--seed",
          [options](const std::string& text) {
            // The upper limit is the largest 32-bit value, so the cast loses nothing.
            options->seed = static_cast<uint32_t>(WholeNumber("--seed", text, 0, UINT32_MAX));
          },
          "The seed of the rounds' orders (0 to 4294967295; default: from the clock, printed)")
      ->type_name("S");
  command
      .add_option(
          "--baseline", options->baseline,
          "Give every other candidate's result as its ratio to this one's (index or display name), taken "
          "round by round; it is benchmarked too when not chosen. Without --rounds, 10 rounds")
      ->type_name("NAME");
  return options;
}

int BenchInRounds(CliContext& context, const std::vector<int>& chosen, const RoundsOptions& options,
                  std::optional<RoundsSettings>& settings) {
  Workbench& w = context.workbench;
  const std::vector<CandidateRow>& rows = w.Candidates();
  // Repeats are dropped in order of first mention: 4, 2, 4 becomes 4, 2. The request thus names
  // each row once.
  std::vector<int> positions;
  for (int p : chosen)
    if (std::find(positions.begin(), positions.end(), p) == positions.end()) positions.push_back(p);
  RoundsSettings s;
  s.rounds = options.Rounds();
  s.seed = options.seed ? *options.seed : ClockSeed();
  if (!options.baseline.empty()) {
    int position = -1;
    try {
      position = ResolveCandidates(rows, {options.baseline}).front();
    } catch (const std::invalid_argument& error) {
      // The lookup's own message does not say which option held the bad name, so it is raised
      // again with the option in front.
      throw std::invalid_argument(std::string("--baseline: ") + error.what());
    }
    if (std::find(positions.begin(), positions.end(), position) == positions.end())
      positions.push_back(position);
    // A position counts rows in the workbench's list, while the summary looks for the row's index
    // field; the two must not be swapped.
    s.baselineIndex = rows[static_cast<size_t>(position)].index;
  }
  // Set before Run, so the settings are already there while the benchmarks run and if the run ends
  // early.
  settings = s;
  std::fprintf(stderr, "strlenbv-cli: %d rounds of %d candidates in random order, seed %u\n", s.rounds,
               static_cast<int>(positions.size()), s.seed);

  // Created before the run and asked after it, with the workbench's own answer, for the exit
  // status.
  const RunStatus status(context);
  RoundsCollector collector(w);
  bool completed = false;
  {
    // The inner block ends the observation as soon as the run is over, while the collector it
    // refers to still exists.
    const ObserverScope observing(w, collector);
    RunRequest request{RunKind::Bench, false, positions, 1};
    request.rounds = s.rounds;
    request.seed = s.seed;
    completed = w.Run(request);
  }
  PrintRanking(w);
  const RoundsSummary summary = SummarizeRounds(collector.results, s.baselineIndex);
  PrintMedians(summary, s);
  // A negative index means that the summary has no baseline, and the ratios are left out.
  if (summary.baseline >= 0) PrintRatios(summary);
  std::fflush(stdout);
  return status.Of(completed);
}

}  // namespace strlenbv
