// Two runs' documents compared candidate by candidate with the one change rule (JudgeChange: the
// Mann-Whitney U test at p < 0.05 and a change of the medians beyond the threshold), for compare and
// the HTML report alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "benchmark/statistics.h"
#include "results/run_document.h"

namespace strlenbv {

constexpr double kDefaultThresholdPercent = 2.0;
constexpr double kMaxThresholdPercent = 1000.0;

// One candidate of one run: failed when any of its entries failed; its samples are what the change
// rule compares. Results documents with rounds: the exact Bench of each round (`roundBench`);
// without rounds: the exact Bench of each repetition i of each timed entry, SubBench1Times[i] * 2780
// + SubBench2Times[i] * 3180 (an entry written without times counts with its Bench score); sweeps:
// the time per call of each point. Validation runs have no samples.
struct CandidateFigures {
  std::string name;
  char digit = '0';
  bool failed = false;
  std::vector<double> samples;
  bool fromRounds = false;  // one sample per round: the figure is shown with its interval
};

// In the order of each candidate's first entry.
std::vector<CandidateFigures> CandidatesOf(const RunDocument& run);

// A member whose values keep two documents from being compared.
struct DocumentDifference {
  std::string field;          // "settings.calls", "machine.processorDescription", ...
  std::string before, after;  // the two values as shown
  std::string Text() const;   // "\"settings.calls\" is 1000 in one and 2000 in the other"
};

// The settings that make two runs' times comparable: the kind of command, the workload (where the
// strings lay), rounds, repetitions; for sweeps the lengths, offsets, calls, repetitions and rounds.
std::optional<DocumentDifference> SettingsDifference(const RunDocument& before, const RunDocument& after);
// The machine and build: the processor description (without its measured clock), the vendor and
// instruction sets, the operating system and the build's compiler settings.
std::optional<DocumentDifference> MachineDifference(const RunDocument& before, const RunDocument& after);

enum class RowKind { Both, OnlyBefore, OnlyAfter };

struct ComparisonRow {
  RowKind kind = RowKind::Both;
  CandidateFigures before, after;  // the side a one-sided row lacks is empty
  bool verdictChanged = false;
  bool judged = false;  // both timed and neither failed: `change` holds the rule's verdict
  ChangeVerdict change;

  const CandidateFigures& Either() const { return kind == RowKind::OnlyBefore ? before : after; }
  bool Slower() const { return judged && change.changed && change.changePercent > 0; }
  bool Faster() const { return judged && change.changed && change.changePercent < 0; }
};

struct Comparison {
  std::vector<ComparisonRow> rows;  // the later run's candidates in its order, then those only in the earlier
  double thresholdPercent = kDefaultThresholdPercent;
  bool timed = false;                              // benchmark or sweep runs; else validation runs
  int decimals = 0;                                // of the figures: Bench scores 0, ns per call 2
  std::optional<DocumentDifference> crossMachine;  // set when the runs are of different machines
  int compared = 0, slower = 0, faster = 0, verdictsChanged = 0, oneSided = 0;
};

// The runs must be of one kind with one settings (SettingsDifference empty).
Comparison CompareRuns(const RunDocument& before, const RunDocument& after, double thresholdPercent);

// The texts compare and the report show, with `separator` as the decimal separator.
// The median of the samples ("1012", "12.41"), with the half width of its interval when the samples
// are rounds ("1012 ±0.8 %"), "Failed", "Passed", or "-" for the side a row lacks.
std::string FigureText(const Comparison& comparison, const ComparisonRow& row, bool before,
                       const std::string& separator);
// "+5.1 %", or "-" when the row was not judged.
std::string ChangeText(const ComparisonRow& row, const std::string& separator);
// "slower (p=0.001)", "faster (p=0.012)", "no change shown (p=0.62)", "no change shown (p=0.003, within
// 2.0 %)" (significant, not beyond the threshold), "verdict changed", "only in
// FILE" (the file shown escaped), or ""; with " (cross-machine)" (or "(cross-machine)") on every row of
// a cross-machine comparison.
std::string JudgementText(const Comparison& comparison, const ComparisonRow& row,
                          const std::string& beforeSource, const std::string& afterSource,
                          const std::string& separator);
// "p=0.62", "p=0.0012", "p<0.0001".
std::string PValueText(double p, const std::string& separator);

}  // namespace strlenbv
