// One run as the HTML report shows it, read from a --json document (bench, benchtest, validate or sweep)
// or made from the report panel's lines.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/sweep.h"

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

struct ReportRun {
  std::string source;     // the file it was read from, or what made it
  std::string command;    // "bench", "benchtest", "validate" or "sweep"
  std::string start;      // when it started, as written; may be empty
  std::string processor;  // the processor description, for the charts' subtitles
  std::vector<std::pair<std::string, std::string>> description;  // (label, text) of the build and machine
  std::vector<std::string> noise;                                // the timing-noise findings, as warnings
  std::vector<TimedEntry> timed;       // bench and benchtest, in the order they were made
  std::vector<VerdictEntry> verdicts;  // validate
  SweepSettings sweepSettings;
  std::vector<CandidateSweep> sweeps;

  bool IsBenchmark() const { return command == "bench" || command == "benchtest"; }
};

// A document that is not one of the tool's results; the text says what is wrong.
class BadReportInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

ReportRun ReadReportRun(const nlohmann::json& document, const std::string& source);

}  // namespace strlenbv
