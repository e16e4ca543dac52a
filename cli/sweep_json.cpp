#include "cli/sweep_json.h"

#include <cmath>

#include "benchmark/sweep_analysis.h"
#include "report/display_text.h"

namespace strlenbv {

using json = nlohmann::ordered_json;

namespace {

bool Finite(const std::optional<Estimate>& e) {
  return e && std::isfinite(e->value) && std::isfinite(e->low) && std::isfinite(e->high);
}

json CandidateJson(int index, const CandidateSweep& sweep, const CandidateSweep* baseline) {
  json points = json::array(), intervals = json::array(), roundTimes = json::array(), ratios = json::array();
  bool rounds = false;
  for (const SweepPoint& p : sweep.points) {
    points.push_back(json::array({p.length, p.offset, p.nsPerCall}));
    intervals.push_back(p.HasInterval() ? json::array({p.low, p.high}) : json(nullptr));
    roundTimes.push_back(p.roundTimes);
    rounds = rounds || !p.roundTimes.empty();
    ratios.push_back(Finite(p.ratio) ? json::array({p.ratio->value, p.ratio->low, p.ratio->high})
                                     : json(nullptr));
  }
  // A name that is not UTF-8 cannot be JSON text: its stray bytes are written as \xFF.
  json entry = {{"index", index},
                {"name", RepairedUtf8(sweep.name)},
                {"alignment", std::string(1, sweep.digit)},
                {"verdict", sweep.failed ? "Failed" : "Swept"},
                {"points", std::move(points)}};
  if (rounds) {
    entry["intervals"] = std::move(intervals);
    entry["roundTimes"] = std::move(roundTimes);
  }
  if (baseline) {
    entry["ratios"] = std::move(ratios);
    const RatioSummary summary = SummariseRatios(sweep, *baseline);
    json s = json::object();
    if (Finite(summary.ratio)) {
      s = {{"median", summary.ratio->value},
           {"low", summary.ratio->low},
           {"high", summary.ratio->high},
           {"verdict", VerdictName(VerdictOf(*summary.ratio))}};
    }
    s["faster"] = summary.faster;
    s["slower"] = summary.slower;
    s["noDifference"] = summary.noDifference;
    entry["ratioSummary"] = std::move(s);
  }
  if (sweep.failed) {
    entry["reason"] = RepairedUtf8(sweep.failure.Reason());
    entry["failure"] = {{"length", sweep.failure.length},
                        {"offset", sweep.failure.offset},
                        {"message", RepairedUtf8(sweep.failure.message)}};
  }
  return entry;
}

}  // namespace

json SweepDocument(const SweepRun& run, const ResultsMachine& machine) {
  ResultsRun head;
  head.command = "sweep";
  head.start = run.start;
  head.end = run.end;
  head.counterFrequency = run.counterFrequency;
  // The members that describe the build, the machine and the run's time, written by the results
  // document's own code; those about the two workloads belong to the benchmark alone.
  const json results = ResultsDocument(head, machine);
  json document = {{"format", kSweepFormat}, {"formatVersion", kSweepFormatVersion}, {"command", "sweep"}};
  for (const char* member : {"tool", "machine", "counterFrequency", "start", "end"})
    document[member] = results.at(member);
  if (!run.environment.is_null()) document["environment"] = run.environment;
  const SweepSettings& s = run.settings;
  document["settings"] = {
      {"lengths", {{"first", s.lengthFirst}, {"last", s.lengthLast}, {"step", s.lengthStep}}},
      {"offsets", {{"first", s.offsetFirst}, {"last", s.offsetLast}}},
      {"lineSize", kSweepLineSize},
      {"calls", s.calls},
      {"repetitions", s.repetitions},
      {"rounds", s.rounds},
      {"seed", s.seed}};
  const bool baselined = run.baseline >= 0 && run.baseline < static_cast<int>(run.candidates.size());
  if (baselined) document["settings"]["baseline"] = RepairedUtf8(run.candidates[run.baseline].name);
  json candidates = json::array();
  for (size_t i = 0; i < run.candidates.size(); ++i) {
    const CandidateSweep* baseline =
        baselined && static_cast<int>(i) != run.baseline ? &run.candidates[run.baseline] : nullptr;
    candidates.push_back(
        CandidateJson(i < run.indices.size() ? run.indices[i] : -1, run.candidates[i], baseline));
  }
  document["candidates"] = std::move(candidates);
  if (run.loadLimit) {
    json limit = CandidateJson(0, *run.loadLimit, nullptr);
    limit.erase("index");
    limit["width"] = run.loadLimitWidth;
    document["loadLimit"] = std::move(limit);
  }
  if (run.floor) {
    json floor = CandidateJson(0, *run.floor, nullptr);
    floor.erase("index");
    document["floor"] = std::move(floor);
  }
  return document;
}

}  // namespace strlenbv
