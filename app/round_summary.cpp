/*
 * Reduces the entries of a run in rounds to one record per candidate. SummarizeRounds groups them
 * by list index, turns each timed entry into figures through ExactBench and the per-call
 * functions, and estimates medians and ratios only once the grouping is complete. RatioVerdict
 * words a finished ratio.
 */
#include "app/round_summary.h"

#include <algorithm>
#include <map>

#include "benchmark/sub_benchmark.h"

namespace strlenbv {
namespace {

// An empty vector gives 0, since there would be no element to dereference.
double Fastest(const std::vector<double>& seconds) {
  return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end());
}

// The values of `c` and `baseline` of the rounds both were timed in, paired by round.
void PairByRound(const RoundedCandidate& c, const RoundedCandidate& baseline, std::vector<double>& mine,
                 std::vector<double>& theirs) {
  // Matching by round number, not position, keeps pairs right when a side lacks a round: rounds 1,
  // 3 against 1, 2, 3 pair as 1 and 3.
  std::map<int, double> byRound;
  for (size_t i = 0; i < baseline.rounds.size(); ++i) byRound[baseline.rounds[i]] = baseline.roundBench[i];
  for (size_t i = 0; i < c.rounds.size(); ++i) {
    const auto found = byRound.find(c.rounds[i]);
    if (found == byRound.end()) continue;
    mine.push_back(c.roundBench[i]);
    theirs.push_back(found->second);
  }
}

}  // namespace

double ExactBench(const CandidateResult& result) {
  return Fastest(result.subBench1Times) * SubBench1Scale + Fastest(result.subBench2Times) * SubBench2Scale;
}

double NanosecondsPerCall1(const CandidateResult& result) {
  return Fastest(result.subBench1Times) * 1e9 / SubBench1Calls;
}

double NanosecondsPerCall2(const CandidateResult& result) {
  return Fastest(result.subBench2Times) * 1e9 / SubBench2Calls;
}

RoundsSummary SummarizeRounds(const std::vector<CandidateResult>& results, int baselineIndex) {
  RoundsSummary summary;
  std::map<int, RoundedCandidate> byIndex;  // in list order
  for (const CandidateResult& r : results) {
    if (r.round <= 0) continue;
    auto [at, added] = byIndex.try_emplace(r.index);
    RoundedCandidate& c = at->second;
    if (added) {
      c.index = r.index;
      c.name = r.name;
      c.digit = r.digit;
    }
    // One failed round withholds the candidate's estimates, though its timed rounds stay in the
    // vectors.
    if (r.verdict != "Timed") {
      c.failed = true;
      continue;
    }
    c.rounds.push_back(r.round);
    c.roundBench.push_back(ExactBench(r));
    c.nsPerCall1.push_back(NanosecondsPerCall1(r));
    c.nsPerCall2.push_back(NanosecondsPerCall2(r));
  }
  for (auto& [index, c] : byIndex) {
    // The size before the push is the position the baseline is about to take: index 7 coming third
    // gets position 2.
    if (index == baselineIndex) summary.baseline = static_cast<int>(summary.candidates.size());
    summary.candidates.push_back(std::move(c));
  }
  for (RoundedCandidate& c : summary.candidates) {
    if (c.failed || c.roundBench.empty()) continue;
    c.bench = MedianEstimate(c.roundBench);
    c.perCall1 = MedianEstimate(c.nsPerCall1);
    c.perCall2 = MedianEstimate(c.nsPerCall2);
  }
  if (summary.baseline >= 0) {
    // This reference holds because the vector no longer grows; comparing addresses below skips the
    // baseline itself.
    const RoundedCandidate& baseline = summary.candidates[static_cast<size_t>(summary.baseline)];
    for (RoundedCandidate& c : summary.candidates) {
      if (&c == &baseline || c.failed || baseline.failed) continue;
      std::vector<double> mine, theirs;
      PairByRound(c, baseline, mine, theirs);
      if (!mine.empty()) c.ratio = RatioEstimate(mine, theirs);
    }
  }
  return summary;
}

std::string RatioVerdict(const Estimate& ratio) {
  // Tested first, so a value of 0.98 with an interval from 0.95 to 1.01 is not called faster.
  if (ratio.Holds(1.0)) return "no difference shown";
  return ratio.value < 1 ? "faster" : "slower";
}

}  // namespace strlenbv
