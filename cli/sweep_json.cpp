#include "cli/sweep_json.h"

namespace strlenbv {

using json = nlohmann::ordered_json;

namespace {

json CandidateJson(int index, const CandidateSweep& sweep) {
  json points = json::array();
  for (const SweepPoint& p : sweep.points) points.push_back(json::array({p.length, p.offset, p.nsPerCall}));
  json entry = {{"index", index},
                {"name", sweep.name},
                {"alignment", std::string(1, sweep.digit)},
                {"verdict", sweep.failed ? "Failed" : "Swept"},
                {"points", std::move(points)}};
  if (sweep.failed) {
    entry["failure"] = {{"length", sweep.failure.length},
                        {"offset", sweep.failure.offset},
                        {"message", sweep.failure.message}};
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
      {"repetitions", s.repetitions}};
  json candidates = json::array();
  for (size_t i = 0; i < run.candidates.size(); ++i) {
    candidates.push_back(CandidateJson(i < run.indices.size() ? run.indices[i] : -1, run.candidates[i]));
  }
  document["candidates"] = std::move(candidates);
  return document;
}

}  // namespace strlenbv
