// One run as the HTML report shows it: made from a --json document (bench, benchtest, validate or
// sweep, read by results/run_document.h) or from the report panel's lines.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/sweep.h"
#include "results/run_document.h"

namespace strlenbv {

struct TimedEntry {
  std::string name;
  char digit = '0';
  bool failed = false;
  double subBench1 = 0, subBench2 = 0;  // the scores; lower is faster
  double Bench() const { return subBench1 + subBench2; }
};

struct VerdictEntry {
  std::string name;
  char digit = '0';
  bool passed = false;
};

// The texts here are as shown: names, sources and machine texts have their control and bidi
// characters escaped (results/shown_text.h).
struct ReportRun {
  std::string source;     // the file it was read from, or what made it
  std::string command;    // "bench", "benchtest", "validate", "sweep" or "lines"
  std::string start;      // when it started, as written; may be empty
  std::string processor;  // the processor description, for the charts' subtitles
  std::vector<std::pair<std::string, std::string>> description;  // (label, text) of the build and machine
  std::vector<std::string> noise;                                // the timing-noise findings, as warnings
  std::vector<TimedEntry> timed;       // bench and benchtest, in the order they were made
  std::vector<VerdictEntry> verdicts;  // validate
  // "lines": the report panel's lines that are neither a benchmark's nor a validation's (Align Check's
  // "name<TAB>digit" lines, a failure's message), each split at its tabs.
  std::vector<std::vector<std::string>> lines;
  SweepSettings sweepSettings;
  std::vector<CandidateSweep> sweeps;
  std::optional<CandidateSweep> loadLimit;  // the load limit kernel's sweep, where the run has one
  std::string loadLimitWidth;               // its loads: "AVX (32 bytes)"
  std::optional<CandidateSweep> floor;      // the harness floor kernel's sweep, where the run has one
  // The document it was made from, as read; what the change between runs is taken from. Empty for
  // the report panel's runs.
  std::shared_ptr<const RunDocument> document;

  bool IsBenchmark() const { return command == "bench" || command == "benchtest"; }
};

ReportRun ReportRunOf(RunDocument document);

}  // namespace strlenbv
