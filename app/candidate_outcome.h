// What one validation or one benchmark of one candidate gave, and the one interface that hears it.
// The report line, the run logs (made of the lines), the JSON results, the terminal's reasons and
// the exit status are all made from the outcome, never read back from the line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/sub_benchmark.h"

namespace strlenbv {

enum class CandidateRun { Validation, Benchmark, Audit, Sweep };

struct CandidateOutcome {
  CandidateRun run = CandidateRun::Validation;
  int index = 0;  // the list's index
  std::string name;
  char digit = '0';
  bool failed = true;
  // A validation that a stop ended between two of its tests: failed, and its line says "Stopped".
  bool stopped = false;
  // The round of a benchmark made in interleaved rounds (1-based); 0 otherwise.
  int round = 0;
  // A benchmark that was timed: its scores and the counter ticks of each repetition of each workload.
  struct Timing {
    double subBench1 = 0, subBench2 = 0;
    std::array<int64_t, RepeatCount> runTimes1{}, runTimes2{};
  };
  std::optional<Timing> timing;
  // What the run said of it beyond its line, in order: "timed out after 0.2 s", ...
  std::vector<std::string> notices;
  // The first failure message of its tests when it failed them; empty when none.
  std::string failure;
  // What a contract audit found; empty when the candidate is clean (then it has not failed).
  std::vector<std::string> deviations;
};

// "Passed", "Failed" or "Stopped" for a validation, "Timed" or "Failed" for a benchmark, "clean" or
// "Failed" for an audit, "Swept" or "Failed" for a sweep.
std::string_view Verdict(const CandidateOutcome& outcome);

// Its report line: "name<TAB>digit<TAB>Passed|Failed|Stopped", the benchmark line or the failure
// line, or the audit line.
std::string ReportLine(const CandidateOutcome& outcome);

class CandidateObserver {
 public:
  virtual ~CandidateObserver() = default;
  // A candidate's validation or benchmark is over; its line is added right after.
  virtual void OnCandidateOutcome(const CandidateOutcome& /*outcome*/) {}
  // On the watchdog's thread: the candidate did not take the time-limit signal, so its thread cannot
  // be stopped and a run in this process cannot go on (the terminal ends the program here).
  virtual void OnUnresponsiveCandidate(const std::string& /*name*/) {}
};

}  // namespace strlenbv
