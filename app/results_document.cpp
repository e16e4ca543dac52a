#include "app/results_document.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "app/round_summary.h"
#include "app/text_file.h"
#include "app/workbench.h"
#include "benchmark/bench_strings.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "sysinfo/build_texts.h"
#include "sysinfo/instruction_sets.h"
#include "sysinfo/os_description.h"
#include "sysinfo/processor_description.h"
#include "sysinfo/program_version.h"

namespace strlenbv {
namespace {

using json = nlohmann::ordered_json;

json ProcessorRecordJson(const TProcessorRecord& r) {
  const char* vendor =
      r.VendorIndex < VendorNames.size() ? VendorNames[r.VendorIndex] : VendorNames[kVendorUnknown];
  return {{"VendorIndex", r.VendorIndex},
          {"VendorName", vendor},
          {"ProcessorSignature", r.ProcessorSignature},
          {"Family", r.Family},
          {"Model", r.Model},
          {"BaseModel", r.BaseModel},
          {"L1CodeCacheKB", r.L1CodeCacheKB},
          {"L1DataCacheKB", r.L1DataCacheKB},
          {"L2CacheKB", r.L2CacheKB},
          {"L3CacheKB", r.L3CacheKB},
          {"FeatureSet", r.FeatureSet}};
}

json MachineJson(const ResultsMachine& m) {
  const char* target = m.tuningTarget < TargetNames.size() ? TargetNames[m.tuningTarget] : "";
  return {{"processorRecord", ProcessorRecordJson(m.processor)},
          {"tuningTarget", m.tuningTarget},
          {"tuningTargetName", target},
          {"processorDescription", m.processorDescription},
          {"vendorAndInstructionSets", m.vendorAndInstructionSets},
          {"operatingSystemDescription", m.operatingSystemDescription}};
}

json ResultJson(const CandidateResult& r) {
  json entry = {
      {"index", r.index}, {"name", r.name}, {"alignment", std::string(1, r.digit)}, {"verdict", r.verdict}};
  if (r.round > 0) entry["round"] = r.round;
  if (r.verdict == "Failed" && !r.reason.empty()) entry["reason"] = r.reason;
  if (r.verdict == "Timed") {
    entry["SubBench1"] = r.subBench1;
    entry["SubBench2"] = r.subBench2;
    entry["Bench"] = r.subBench1 + r.subBench2;
    entry["SubBench1Times"] = r.subBench1Times;
    entry["SubBench2Times"] = r.subBench2Times;
  }
  return entry;
}

json EstimateJson(const Estimate& e) {
  return {{"median", e.value}, {"low", e.low}, {"high", e.high}};
}

json SummaryJson(const RoundsSummary& summary) {
  json candidates = json::array();
  for (const RoundedCandidate& c : summary.candidates) {
    json entry = {{"index", c.index},
                  {"name", c.name},
                  {"alignment", std::string(1, c.digit)},
                  {"verdict", c.failed ? "Failed" : "Timed"},
                  {"roundBench", c.roundBench}};
    if (c.bench) entry["Bench"] = EstimateJson(*c.bench);
    if (c.ratio) {
      entry["ratio"] = EstimateJson(*c.ratio);
      entry["ratio"]["verdict"] = RatioVerdict(*c.ratio);
    }
    candidates.push_back(std::move(entry));
  }
  return candidates;
}

std::vector<double> Seconds(const std::array<int64_t, RepeatCount>& ticks, int64_t ticksPerSecond) {
  std::vector<double> seconds;
  for (int64_t t : ticks) seconds.push_back(static_cast<double>(t) / static_cast<double>(ticksPerSecond));
  return seconds;
}

}  // namespace

ResultsMachine SystemResultsMachine() {
  ResultsMachine m;
  m.toolVersion = ProgramVersion();
  m.compiler = CompilerDescription();
  m.compilerSettings = CompilerSettingsDescription();
  m.processor = ProcessorRecord();
  m.tuningTarget = TuningTarget();
  m.processorDescription = ProcessorDescription();
  m.vendorAndInstructionSets = VendorAndInstructionSets();
  m.operatingSystemDescription = OperatingSystemDescription();
  return m;
}

std::string Iso8601(std::chrono::system_clock::time_point time) {
  const LocalTime local = LocalTimeOf(std::chrono::system_clock::to_time_t(time));
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local.fields);
  const long offset = local.utcOffsetSeconds / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char text[80];
  std::snprintf(text, sizeof text, "%s%c%02ld:%02ld", stamp, offset < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return text;
}

CandidateResult ResultOf(const CandidateOutcome& outcome, int64_t ticksPerSecond) {
  CandidateResult r;
  r.index = outcome.index;
  r.name = outcome.name;
  r.digit = outcome.digit;
  r.verdict = Verdict(outcome);
  r.round = outcome.round;
  if (outcome.failed) {
    r.reason = OutcomeReason(outcome);
    return r;
  }
  if (!outcome.timing) return r;
  // Scores are whole numbers held in doubles.
  r.subBench1 = static_cast<int64_t>(outcome.timing->subBench1);
  r.subBench2 = static_cast<int64_t>(outcome.timing->subBench2);
  r.subBench1Times = Seconds(outcome.timing->runTimes1, ticksPerSecond);
  r.subBench2Times = Seconds(outcome.timing->runTimes2, ticksPerSecond);
  return r;
}

nlohmann::ordered_json ResultsDocument(const ResultsRun& run, const ResultsMachine& machine) {
  json results = json::array();
  for (const CandidateResult& r : run.results) results.push_back(ResultJson(r));
  json document = {{"format", kResultsFormat},
                   {"formatVersion", kResultsFormatVersion},
                   {"command", run.command},
                   {"tool",
                    {{"name", "StrLenBV"},
                     {"version", machine.toolVersion},
                     {"compiler", machine.compiler},
                     {"compilerSettings", machine.compilerSettings}}},
                   {"machine", MachineJson(machine)},
                   {"counterFrequency", run.counterFrequency},
                   {"benchStringPageOffsets",
                    {{"BenchString1", PageOffset(BenchString1)}, {"BenchString2", PageOffset(BenchString2)}}},
                   {"start", Iso8601(run.start)},
                   {"end", Iso8601(run.end)}};
  if (run.rounds) {
    document["rounds"] = run.rounds->rounds;
    document["seed"] = run.rounds->seed;
    const RoundsSummary summary = SummarizeRounds(run.results, run.rounds->baselineIndex);
    if (summary.baseline >= 0) document["baseline"] = summary.candidates[summary.baseline].name;
    document["results"] = std::move(results);
    document["summary"] = SummaryJson(summary);
  } else {
    document["results"] = std::move(results);
  }
  return document;
}

void CheckResultsFileWritable(const std::string& fileName) {
  const std::string folder = FolderOf(fileName);
  if (fileName.empty() || IsPathSeparator(fileName.back()) || IsFolder(fileName)) {
    throw std::invalid_argument("--json \"" + fileName + "\": a file name is needed, not a folder");
  }
  if (!IsFolder(folder)) {
    throw std::invalid_argument("--json \"" + fileName + "\": the folder \"" + folder + "\" does not exist");
  }
  if (CheckFolderWritable(folder) != 0) {
    throw std::invalid_argument("--json \"" + fileName + "\": the folder \"" + folder + "\" is not writable");
  }
  // A device, a FIFO or a file this process may not write is refused now, not after the run.
  try {
    CheckReplaceable(fileName);
  } catch (const FileError& error) {
    throw std::invalid_argument(std::string("--json: ") + error.what());
  }
}

void SaveResultsDocument(const std::string& fileName, const nlohmann::ordered_json& document) {
  SaveText(fileName, document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

// Gathers the entries of the outcomes a run makes.
class ResultsCollector : public CandidateObserver {
 public:
  explicit ResultsCollector(const Workbench& workbench) : workbench_(workbench) {}
  void OnCandidateOutcome(const CandidateOutcome& outcome) override {
    results.push_back(ResultOf(outcome, workbench_.CounterFrequency));
  }
  std::vector<CandidateResult> results;

 private:
  const Workbench& workbench_;
};

// Machine facts first (they may measure the clock), then the start time, the command, the end time.
int RunWithResults(Workbench& workbench, const std::string& commandName, const std::string& fileName,
                   const std::function<int()>& command,
                   const std::function<nlohmann::ordered_json()>& environment,
                   const std::optional<RoundsSettings>* rounds) {
  CheckResultsFileWritable(fileName);
  const ResultsMachine machine = SystemResultsMachine();
  ResultsRun run;
  run.command = commandName;
  ResultsCollector collector(workbench);
  int status = 0;
  {
    const ObserverScope observing(workbench, collector);
    run.start = std::chrono::system_clock::now();
    status = command();
    run.end = std::chrono::system_clock::now();
  }
  run.counterFrequency = workbench.CounterFrequency;
  run.results = std::move(collector.results);
  if (environment) run.environment = environment();
  if (rounds) run.rounds = *rounds;
  json document = ResultsDocument(run, machine);
  if (!run.environment.is_null()) document["environment"] = run.environment;
  SaveResultsDocument(fileName, document);
  return status;
}

}  // namespace strlenbv
