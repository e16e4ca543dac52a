// The figures of a benchmark made in interleaved rounds: each candidate's exact Bench per round, its
// median with a 95 % interval, and with a baseline the paired ratio of each round's Bench to the
// baseline's Bench of the same round.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/results_document.h"
#include "benchmark/statistics.h"

namespace strlenbv {

// The unrounded Bench of one timed benchmark: the fastest SubBench1 repetition in seconds times 2780
// plus the fastest SubBench2 repetition times 3180.
double ExactBench(const CandidateResult& result);

// Nanoseconds per call of the fastest repetition of each workload.
double NanosecondsPerCall1(const CandidateResult& result);
double NanosecondsPerCall2(const CandidateResult& result);

struct RoundedCandidate {
  int index = 0;  // the list's index
  std::string name;
  char digit = '0';
  bool failed = false;  // some round failed it
  // One value per timed round, in round order, and the round each came from.
  std::vector<int> rounds;
  std::vector<double> roundBench, nsPerCall1, nsPerCall2;
  // Of the timed rounds; absent when it failed or none was timed.
  std::optional<Estimate> bench, perCall1, perCall2;
  // Its Bench over the baseline's in the rounds both were timed; absent for the baseline itself, when
  // either failed, or without a baseline.
  std::optional<Estimate> ratio;
};

struct RoundsSummary {
  // Every candidate with an entry, in list order (by index).
  std::vector<RoundedCandidate> candidates;
  // The position in `candidates` of the baseline; -1 without one (or when it made no entry).
  int baseline = -1;
};

// Of the entries made in rounds (round > 0); `baselineIndex` is the list index of the baseline or -1.
RoundsSummary SummarizeRounds(const std::vector<CandidateResult>& results, int baselineIndex);

// "faster", "slower" or "no difference shown" (the interval holds 1).
std::string RatioVerdict(const Estimate& ratio);

}  // namespace strlenbv
