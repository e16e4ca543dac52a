#include "report/report_run.h"

namespace strlenbv {
namespace {

using nlohmann::json;

const json& Get(const json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key))
    throw BadReportInput(where + "\"" + key + "\" is missing");
  return object.at(key);
}

std::string Text(const json& object, const char* key, const std::string& where) {
  const json& value = Get(object, key, where);
  if (!value.is_string()) throw BadReportInput(where + "\"" + key + "\" is not a string");
  return value.get<std::string>();
}

double Number(const json& value, const std::string& where) {
  if (!value.is_number()) throw BadReportInput(where + "is not a number");
  return value.get<double>();
}

int Integer(const json& object, const char* key, const std::string& where) {
  const json& value = Get(object, key, where);
  if (!value.is_number_integer()) throw BadReportInput(where + "\"" + key + "\" is not a whole number");
  return value.get<int>();
}

char Digit(const json& entry, const std::string& where) {
  const std::string digit = Text(entry, "alignment", where);
  return digit.size() == 1 ? digit[0] : '?';
}

void ReadDescription(const json& d, ReportRun& run, const std::string& where) {
  const json& tool = Get(d, "tool", where);
  const json& machine = Get(d, "machine", where);
  run.processor = Text(machine, "processorDescription", where);
  run.description = {
      {"Program", "StrLenBV " + Text(tool, "version", where)},
      {"Compiler", Text(tool, "compiler", where) + " (" + Text(tool, "compilerSettings", where) + ")"},
      {"Processor", run.processor},
      {"Instruction sets", Text(machine, "vendorAndInstructionSets", where)},
      {"Tuning target", Text(machine, "tuningTargetName", where)},
      {"Operating system", Text(machine, "operatingSystemDescription", where)},
  };
  run.start = d.contains("start") && d["start"].is_string() ? d["start"].get<std::string>() : "";
  if (!run.start.empty()) run.description.emplace_back("Run", run.start + " to " + Text(d, "end", where));
  if (d.contains("environment") && d["environment"].contains("findings")) {
    for (const json& finding : d["environment"]["findings"]) {
      run.noise.push_back(Text(finding, "text", where + "environment: ") + " " +
                          Text(finding, "advice", where + "environment: "));
    }
  }
}

void ReadResults(const json& d, ReportRun& run, const std::string& where) {
  const json& results = Get(d, "results", where);
  if (!results.is_array()) throw BadReportInput(where + "\"results\" is not an array");
  for (size_t i = 0; i < results.size(); ++i) {
    const json& r = results[i];
    const std::string at = where + "results[" + std::to_string(i) + "]: ";
    const std::string verdict = Text(r, "verdict", at);
    if (run.IsBenchmark()) {
      TimedEntry e{Text(r, "name", at), Digit(r, at), verdict != "Timed"};
      if (!e.failed) {
        e.subBench1 = Number(Get(r, "SubBench1", at), at + "\"SubBench1\" ");
        e.subBench2 = Number(Get(r, "SubBench2", at), at + "\"SubBench2\" ");
      }
      run.timed.push_back(e);
    } else {
      run.verdicts.push_back({Text(r, "name", at), Digit(r, at), verdict == "Passed"});
    }
  }
}

void ReadSweep(const json& d, ReportRun& run, const std::string& where) {
  const json& settings = Get(d, "settings", where);
  const json& lengths = Get(settings, "lengths", where);
  const json& offsets = Get(settings, "offsets", where);
  SweepSettings& s = run.sweepSettings;
  s.lengthFirst = Integer(lengths, "first", where);
  s.lengthLast = Integer(lengths, "last", where);
  s.lengthStep = Integer(lengths, "step", where);
  s.offsetFirst = Integer(offsets, "first", where);
  s.offsetLast = Integer(offsets, "last", where);
  s.calls = static_cast<uint32_t>(Integer(settings, "calls", where));
  s.repetitions = Integer(settings, "repetitions", where);
  try {
    CheckSweepSettings(s);
  } catch (const std::invalid_argument& error) {
    throw BadReportInput(where + "\"settings\": " + error.what());
  }
  const json& candidates = Get(d, "candidates", where);
  if (!candidates.is_array()) throw BadReportInput(where + "\"candidates\" is not an array");
  for (size_t i = 0; i < candidates.size(); ++i) {
    const json& c = candidates[i];
    const std::string at = where + "candidates[" + std::to_string(i) + "]: ";
    CandidateSweep sweep;
    sweep.name = Text(c, "name", at);
    sweep.digit = Digit(c, at);
    sweep.failed = Text(c, "verdict", at) == "Failed";
    for (const json& p : Get(c, "points", at)) {
      if (!p.is_array() || p.size() != 3) throw BadReportInput(at + "a point is not [length, offset, ns]");
      sweep.points.push_back({static_cast<int>(Number(p[0], at + "a length ")),
                              static_cast<int>(Number(p[1], at + "an offset ")),
                              Number(p[2], at + "a time ")});
    }
    if (sweep.failed) {
      const json& f = Get(c, "failure", at);
      sweep.failure = {Integer(f, "length", at), Integer(f, "offset", at), Text(f, "message", at)};
    }
    run.sweeps.push_back(std::move(sweep));
  }
}

}  // namespace

ReportRun ReadReportRun(const json& d, const std::string& source) {
  const std::string where = "\"" + source + "\": ";
  if (!d.is_object()) throw BadReportInput(where + "not a results document (no JSON object)");
  ReportRun run;
  run.source = source;
  const std::string format =
      d.contains("format") && d["format"].is_string() ? d["format"].get<std::string>() : "";
  if (format != "StrLenBV results" && format != "StrLenBV sweep") {
    throw BadReportInput(where + "not a results or sweep document (\"format\" is \"" + format + "\")");
  }
  if (!d.contains("formatVersion") || d["formatVersion"] != 1)
    throw BadReportInput(where + "format version " +
                         (d.contains("formatVersion") ? d["formatVersion"].dump() : "missing") +
                         ", this tool reads 1");
  run.command = Text(d, "command", where);
  const bool sweep = format == "StrLenBV sweep";
  if (sweep != (run.command == "sweep") || (!sweep && run.command != "validate" && !run.IsBenchmark())) {
    throw BadReportInput(where + "unknown \"command\" \"" + run.command + "\"");
  }
  ReadDescription(d, run, where);
  if (sweep) {
    ReadSweep(d, run, where);
  } else {
    ReadResults(d, run, where);
  }
  return run;
}

}  // namespace strlenbv
