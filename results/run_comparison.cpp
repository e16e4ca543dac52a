/*
 * Compares two results documents candidate by candidate. CandidatesOf reduces a document of any
 * kind to one set of samples and a failed flag per name, and CompareRuns pairs these by name,
 * judges the pairs that have times on both sides and counts the outcomes. It also records the
 * first difference between the machines, whereas differences in the settings are found by a
 * separate function that it does not call. The text functions at the end turn the finished rows
 * into table cells, with the decimal separator passed in.
 */
#include "results/run_comparison.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "benchmark/change.h"
#include "benchmark/sub_benchmark.h"
#include "platform/regional_formats.h"
#include "results/shown_text.h"

namespace strlenbv {
namespace {

// Builds a new string because the separator may be longer than one character. Every point in the
// text is replaced, so the input should hold numbers and no sentences.
std::string WithSeparator(std::string text, const std::string& separator) {
  if (separator == ".") return text;
  std::string out;
  for (const char c : text) out += c == '.' ? separator : std::string(1, c);
  return out;
}

// The measured clock ("2994.3 MHz") differs from run to run on one machine: it is left out.
std::string WithoutClock(std::string text) {
  // Only the digits are removed, not the unit: "A, 2994.3 MHz" becomes "A,  MHz". That is enough
  // for a comparison, as both documents' texts are cut in the same way.
  const size_t unit = text.find(" MHz");
  if (unit == std::string::npos) return text;
  size_t start = unit;
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '.' ||
                       text[start - 1] == ','))
    --start;
  // Requires a number that directly follows a comma and a space; anything else is left as it was.
  // The test for 2 comes first because the comparison starts two characters before the number.
  if (start == unit || start < 2 || text.compare(start - 2, 2, ", ") != 0) return text;
  return text.erase(start, unit - start);
}

std::string RoundsText(int rounds) {
  return rounds == 0 ? "none" : std::to_string(rounds);
}

// The repetitions of a results document's first timed entry with times; 0 when it has none.
size_t Repetitions(const RunDocument& run) {
  for (const DocumentEntry& e : run.entries)
    if (!e.subBench1Times.empty()) return e.subBench1Times.size();
  return 0;
}

// Compares the texts as they will be shown, so a reported difference always shows two different
// values.
std::optional<DocumentDifference> Differ(const char* field, const std::string& before,
                                         const std::string& after) {
  if (before == after) return std::nullopt;
  return DocumentDifference{field, before, after};
}

}  // namespace

// Candidates come out in order of first appearance, each name once, however many entries, summary
// rows or sweeps mention it.
std::vector<CandidateFigures> CandidatesOf(const RunDocument& run) {
  std::vector<CandidateFigures> out;
  std::unordered_map<std::string, size_t> index;
  // The reference returned points into `out` and is valid only until the next candidate is added,
  // so each loop below asks for it anew on every pass.
  const auto of = [&](const std::string& name, char digit) -> CandidateFigures& {
    const auto [it, added] = index.try_emplace(name, out.size());
    if (added) out.push_back({name, digit, false, {}, false});
    return out[it->second];
  };
  for (const DocumentEntry& e : run.entries) {
    CandidateFigures& c = of(e.name, e.digit);
    // A failure sticks: one failed entry marks the candidate, and later entries that passed do not
    // clear it.
    c.failed = c.failed || e.verdict == "Failed";
    // In a run with rounds the samples come from the summary rows below, so the entries contribute
    // only names and failures. Adding their times too would mix two kinds of samples.
    if (e.verdict != "Timed" || run.rounds > 0) continue;
    if (e.subBench1Times.empty()) {
      c.samples.push_back(static_cast<double>(e.bench));
      continue;
    }
    // Each repetition gives one sample, the scaled sum of its two sub-benchmarks. Both lists are
    // read at the same index, so the second must be at least as long as the first.
    for (size_t i = 0; i < e.subBench1Times.size(); ++i)
      c.samples.push_back(e.subBench1Times[i] * SubBench1Scale + e.subBench2Times[i] * SubBench2Scale);
  }
  for (const DocumentSummaryRow& row : run.summary) {
    CandidateFigures& c = of(row.name, row.digit);
    c.failed = c.failed || row.verdict == "Failed";
    // Assigned, not appended: the rounds replace whatever was there. The flag makes FigureText
    // show an estimate over the rounds instead of a plain median.
    c.samples = row.roundBench;
    c.fromRounds = true;
  }
  for (const DocumentSweep& s : run.sweeps) {
    CandidateFigures& c = of(s.sweep.name, s.sweep.digit);
    c.failed = c.failed || s.sweep.failed;
    // Each point of the sweep is one sample, so the candidate's median later runs over all lengths
    // and offsets together.
    for (const SweepPoint& p : s.sweep.points) c.samples.push_back(p.nsPerCall);
  }
  return out;
}

std::string DocumentDifference::Text() const {
  return "\"" + field + "\" is " + before + " in one and " + after + " in the other";
}

// Reports only the first difference found, so the order of the checks decides which one is named:
// the kind of run first, then what was measured, then how often.
std::optional<DocumentDifference> SettingsDifference(const RunDocument& before, const RunDocument& after) {
  // Differing command texts do not count by themselves; the runs must also be of different kinds.
  // The command is what gets shown, as it makes the difference plain.
  if (auto d = Differ("command", "\"" + before.command + "\"", "\"" + after.command + "\"");
      d && before.Kind() != after.Kind())
    return d;
  if (before.benchStringOffsets && after.benchStringOffsets) {
    const auto text = [](const std::array<int64_t, 2>& o) {
      return std::to_string(o[0]) + " and " + std::to_string(o[1]);
    };
    if (auto d = Differ("benchStringPageOffsets", text(*before.benchStringOffsets),
                        text(*after.benchStringOffsets)))
      return d;
  }
  if (before.IsSweep()) {
    const SweepSettings &a = before.sweepSettings, &b = after.sweepSettings;
    const auto lengths = [](const SweepSettings& s) {
      return std::to_string(s.lengthFirst) + "-" + std::to_string(s.lengthLast) + ":" +
             std::to_string(s.lengthStep);
    };
    const auto offsets = [](const SweepSettings& s) {
      return std::to_string(s.offsetFirst) + "-" + std::to_string(s.offsetLast);
    };
    if (auto d = Differ("settings.lengths", lengths(a), lengths(b))) return d;
    if (auto d = Differ("settings.offsets", offsets(a), offsets(b))) return d;
    if (auto d = Differ("settings.calls", std::to_string(a.calls), std::to_string(b.calls))) return d;
    if (auto d = Differ("settings.repetitions", std::to_string(a.repetitions), std::to_string(b.repetitions)))
      return d;
    return Differ("settings.rounds", RoundsText(before.rounds), RoundsText(after.rounds));
  }
  if (auto d = Differ("rounds", RoundsText(before.rounds), RoundsText(after.rounds))) return d;
  const size_t a = Repetitions(before), b = Repetitions(after);
  // A count of 0 means that a document has no repetition times, which leaves nothing to compare
  // and is not reported as a difference.
  if (a != 0 && b != 0) {
    return Differ("SubBench1Times", std::to_string(a) + " repetitions", std::to_string(b) + " repetitions");
  }
  return std::nullopt;
}

// The processor text is compared without its clock figure, which would otherwise make two runs on
// one machine look like runs on two. The compiler settings come last, so they are named only when
// everything about the machine agrees.
std::optional<DocumentDifference> MachineDifference(const RunDocument& before, const RunDocument& after) {
  const DocumentMachine &a = before.machine, &b = after.machine;
  const auto quoted = [](const std::string& text) { return "\"" + ShownText(text) + "\""; };
  if (auto d = Differ("machine.processorDescription", quoted(WithoutClock(a.processorDescription)),
                      quoted(WithoutClock(b.processorDescription))))
    return d;
  if (auto d = Differ("machine.vendorAndInstructionSets", quoted(a.vendorAndInstructionSets),
                      quoted(b.vendorAndInstructionSets)))
    return d;
  if (auto d = Differ("machine.operatingSystemDescription", quoted(a.operatingSystemDescription),
                      quoted(b.operatingSystemDescription)))
    return d;
  return Differ("tool.compilerSettings", quoted(a.compilerSettings), quoted(b.compilerSettings));
}

Comparison CompareRuns(const RunDocument& before, const RunDocument& after, double thresholdPercent) {
  Comparison c;
  c.thresholdPercent = thresholdPercent;
  // Validation runs carry no timings worth judging, so for them a row can only show a verdict.
  c.timed = after.Kind() != "validate";
  c.decimals = after.IsSweep() ? 2 : 0;
  c.crossMachine = MachineDifference(before, after);
  std::vector<CandidateFigures> old = CandidatesOf(before);
  std::unordered_map<std::string, size_t> oldByName;
  for (size_t i = 0; i < old.size(); ++i) oldByName.emplace(old[i].name, i);
  std::vector<bool> matched(old.size(), false);
  // Rows follow the order of the newer run, and candidates found only in the older one are
  // appended after the loop.
  for (CandidateFigures& figures : CandidatesOf(after)) {
    ComparisonRow row;
    const auto it = oldByName.find(figures.name);
    if (it == oldByName.end()) {
      row.kind = RowKind::OnlyAfter;
      row.after = std::move(figures);
      ++c.oneSided;
      c.rows.push_back(std::move(row));
      continue;
    }
    matched[it->second] = true;
    // Copied, while the newer figures are moved, since `old` is still walked through at the end.
    row.before = old[it->second];
    row.after = std::move(figures);
    ++c.compared;
    row.verdictChanged = row.before.failed != row.after.failed;
    // Testing only the newer side for failure is enough: with an unchanged verdict the older side
    // has the same state. Rows that are not judged keep the default change, which the text
    // functions must not show.
    row.judged = c.timed && !row.verdictChanged && !row.after.failed && !row.before.samples.empty() &&
                 !row.after.samples.empty();
    if (row.judged) row.change = JudgeChange(row.before.samples, row.after.samples, thresholdPercent);
    c.verdictsChanged += row.verdictChanged ? 1 : 0;
    c.slower += row.Slower() ? 1 : 0;
    c.faster += row.Faster() ? 1 : 0;
    c.rows.push_back(std::move(row));
  }
  // What was never matched exists only in the older run. The flags are needed because matched
  // entries stay in `old`.
  for (size_t i = 0; i < old.size(); ++i) {
    if (matched[i]) continue;
    ComparisonRow row;
    row.kind = RowKind::OnlyBefore;
    row.before = std::move(old[i]);
    ++c.oneSided;
    c.rows.push_back(std::move(row));
  }
  return c;
}

std::string FigureText(const Comparison& comparison, const ComparisonRow& row, bool before,
                       const std::string& separator) {
  // The order of the checks matters: a missing side first, as its figures are empty and would
  // otherwise read "Passed", then failure, which outranks any samples that were taken.
  if ((before && row.kind == RowKind::OnlyAfter) || (!before && row.kind == RowKind::OnlyBefore)) return "-";
  const CandidateFigures& f = before ? row.before : row.after;
  if (f.failed) return "Failed";
  if (!comparison.timed || f.samples.empty()) return "Passed";
  if (f.fromRounds)
    return WithSeparator(EstimateText(MedianEstimate(f.samples), comparison.decimals, ""), separator);
  return FormatFixed(Median(f.samples), comparison.decimals, separator);
}

std::string ChangeText(const ComparisonRow& row, const std::string& separator) {
  return row.judged ? ChangePercentText(row.change.changePercent, separator) : "-";
}

std::string PValueText(double p, const std::string& separator) {
  // Very small values are given as a bound. From 0.0001 on three significant digits are shown:
  // 0.01234 reads "p=0.0123", or "p=0,0123" with a comma as separator.
  if (p < 0.0001) return "p<" + WithSeparator("0.0001", separator);
  char text[32];
  std::snprintf(text, sizeof text, "p=%.3g", p);
  return WithSeparator(text, separator);
}

// The cases run from the most basic to the most detailed, and the first that fits is used. A pair
// with equal verdicts that was not judged, such as one from a validation run, leaves the text
// empty.
std::string JudgementText(const Comparison& comparison, const ComparisonRow& row,
                          const std::string& beforeSource, const std::string& afterSource,
                          const std::string& separator) {
  std::string text;
  if (row.kind == RowKind::OnlyBefore) {
    text = "only in " + ShownText(beforeSource);
  } else if (row.kind == RowKind::OnlyAfter) {
    text = "only in " + ShownText(afterSource);
  } else if (row.verdictChanged) {
    text = "verdict changed";
  } else if (row.judged) {
    // The p value is shown with every judged outcome, also when no change is shown, so that a
    // reader can see how close the test came.
    const std::string p = PValueText(row.change.p, separator);
    if (row.change.changed) {
      text = (row.Slower() ? "slower (" : "faster (") + p + ")";
    } else if (row.change.significant) {
      // Found by the test, and no larger than the threshold.
      text = "no change shown (" + p + ", within " + FormatFixed(comparison.thresholdPercent, 1, separator) +
             " %)";
    } else {
      text = "no change shown (" + p + ")";
    }
  }
  // Added to every row when the machines differ, whatever its outcome; the leading space is left
  // out when there is no text before it.
  if (comparison.crossMachine) text += text.empty() ? "(cross-machine)" : " (cross-machine)";
  return text;
}

}  // namespace strlenbv
