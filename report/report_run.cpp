#include "report/report_run.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "results/shown_text.h"

namespace strlenbv {
namespace {

// A document with rounds has an entry per candidate and round: the charts show each candidate once, with
// the scores of its median round (the lower middle one by Bench for an even count), failed when any
// round failed.
std::vector<TimedEntry> MedianRounds(const RunDocument& d) {
  std::vector<std::vector<const DocumentEntry*>> byCandidate;
  std::unordered_map<std::string, size_t> index;
  for (const DocumentEntry& e : d.entries) {
    const auto [it, added] = index.try_emplace(e.name, byCandidate.size());
    if (added) byCandidate.emplace_back();
    byCandidate[it->second].push_back(&e);
  }
  std::vector<TimedEntry> timed;
  for (std::vector<const DocumentEntry*>& entries : byCandidate) {
    const DocumentEntry& first = *entries.front();
    TimedEntry t{ShownText(first.name), first.digit, false};
    std::vector<const DocumentEntry*> rounds;
    for (const DocumentEntry* e : entries) {
      t.failed = t.failed || e->verdict != "Timed";
      if (e->verdict == "Timed") rounds.push_back(e);
    }
    if (!t.failed) {
      std::sort(rounds.begin(), rounds.end(),
                [](const DocumentEntry* a, const DocumentEntry* b) { return a->bench < b->bench; });
      const DocumentEntry& median = *rounds[(rounds.size() - 1) / 2];
      t.subBench1 = static_cast<double>(median.subBench1);
      t.subBench2 = static_cast<double>(median.subBench2);
    }
    timed.push_back(std::move(t));
  }
  return timed;
}

}  // namespace

ReportRun ReportRunOf(RunDocument document) {
  ReportRun run;
  const RunDocument& d = document;
  run.source = ShownText(d.source);
  run.command = d.command;
  run.start = ShownText(d.start);
  const DocumentMachine& m = d.machine;
  run.processor = ShownText(m.processorDescription);
  run.description = {
      {"Program", "StrLenBV " + ShownText(m.toolVersion)},
      {"Compiler", ShownText(m.compiler) + " (" + ShownText(m.compilerSettings) + ")"},
      {"Processor", run.processor},
      {"Instruction sets", ShownText(m.vendorAndInstructionSets)},
      {"Tuning target", ShownText(m.tuningTargetName)},
      {"Operating system", ShownText(m.operatingSystemDescription)},
  };
  if (!d.start.empty()) run.description.emplace_back("Run", run.start + " to " + ShownText(d.end));
  if (d.rounds > 0) {
    run.description.emplace_back(
        "Rounds", std::to_string(d.rounds) + (d.seed ? ", seed " + std::to_string(*d.seed) : std::string()));
  }
  for (const std::string& finding : d.noise) run.noise.push_back(ShownText(finding));
  if (d.IsBenchmark() && d.rounds > 0) {
    run.timed = MedianRounds(d);
  } else {
    for (const DocumentEntry& e : d.entries) {
      if (d.IsBenchmark()) {
        run.timed.push_back({ShownText(e.name), e.digit, e.verdict != "Timed",
                             static_cast<double>(e.subBench1), static_cast<double>(e.subBench2)});
      } else {
        run.verdicts.push_back({ShownText(e.name), e.digit, e.verdict == "Passed"});
      }
    }
  }
  run.sweepSettings = d.sweepSettings;
  if (d.IsSweep()) {
    run.sweepSettings.rounds = d.rounds;
    run.sweepSettings.seed = static_cast<uint32_t>(d.seed.value_or(0));
    run.sweepSettings.baseline = ShownText(d.baseline);
  }
  // What rounds add to each point (the reader keeps these parallel to the points, or empty).
  const auto shown = [](const DocumentSweep& s) {
    CandidateSweep sweep = s.sweep;
    sweep.name = ShownText(sweep.name);
    sweep.failure.message = ShownText(sweep.failure.message);
    for (size_t k = 0; k < sweep.points.size(); ++k) {
      SweepPoint& p = sweep.points[k];
      if (k < s.intervals.size()) p.low = s.intervals[k][0], p.high = s.intervals[k][1];
      if (k < s.roundTimes.size()) p.roundTimes = s.roundTimes[k];
      if (k < s.ratios.size() && !std::isnan(s.ratios[k][0]))
        p.ratio = Estimate{s.ratios[k][0], s.ratios[k][1], s.ratios[k][2]};
    }
    return sweep;
  };
  for (const DocumentSweep& s : d.sweeps) run.sweeps.push_back(shown(s));
  if (d.loadLimit) {
    run.loadLimit = shown(*d.loadLimit);
    run.loadLimitWidth = ShownText(d.loadLimitWidth);
  }
  if (d.floor) run.floor = shown(*d.floor);
  run.document = std::make_shared<const RunDocument>(std::move(document));
  return run;
}

}  // namespace strlenbv
