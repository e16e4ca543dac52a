// strlenbv-cli compare: two runs' JSON documents (--json) side by side, candidate by candidate.
#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/printable_text.h"
#include "app/results_document.h"
#include "app/text_file.h"
#include "benchmark/change.h"
#include "benchmark/sub_benchmark.h"
#include "cli/commands.h"
#include "platform/regional_formats.h"

namespace strlenbv {
namespace {

using nlohmann::json;

// A document that cannot be read or is not a results document; the text names the file.
class BadResults : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Far above any run's document (a benchtest of 133 candidates writes about 1 MiB).
constexpr uint64_t kMaxDocumentBytes = 256ull << 20;

// All results of one candidate in one run: failed when any of them failed; the best Bench of those
// that were timed (a Bench Test times most candidates twice), as the score and unrounded from the
// fastest repetitions when every timed result has its times.
struct CandidateSummary {
  std::string name;
  std::string digit;
  std::string verdict;
  std::optional<double> bench;
  std::optional<double> exactBench;
  bool everyTimeKnown = true;
};

struct RunSummary {
  std::string fileName;
  bool benchmark = false;                    // bench or benchtest; else validate
  std::vector<CandidateSummary> candidates;  // in the order of their first result
  std::unordered_map<std::string, size_t> byName;

  const CandidateSummary* Find(const std::string& name) const {
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : &candidates[it->second];
  }
};

const json& Member(const json& object, const char* key, json::value_t type, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) throw BadResults(where + "\"" + key + "\" is missing");
  const bool number = type == json::value_t::number_float && it->is_number();
  const bool integer = type == json::value_t::number_integer && it->is_number_integer();
  if (!number && !integer && it->type() != type)
    throw BadResults(where + "\"" + key + "\" has the wrong type");
  return *it;
}

// The fastest of a sub-benchmark's repetitions in seconds; nothing when the document has none.
std::optional<double> Fastest(const json& result, const char* key, const std::string& where) {
  if (!result.contains(key)) return std::nullopt;
  const json& times = Member(result, key, json::value_t::array, where);
  std::optional<double> fastest;
  for (size_t i = 0; i < times.size(); ++i) {
    const double t = times[i].is_number() ? times[i].get<double>() : -1;
    if (!(t >= 0) || std::isinf(t))
      throw BadResults(where + "\"" + key + "\"[" + std::to_string(i) + "] is not a time in seconds");
    if (!fastest || t < *fastest) fastest = t;
  }
  return fastest;
}

void Add(RunSummary& run, const json& result, const std::string& where) {
  if (!result.is_object()) throw BadResults(where + "is not an object");
  const std::string name = Member(result, "name", json::value_t::string, where).get<std::string>();
  const std::string digit = Member(result, "alignment", json::value_t::string, where).get<std::string>();
  const std::string verdict = Member(result, "verdict", json::value_t::string, where).get<std::string>();
  const bool known =
      run.benchmark ? verdict == "Timed" || verdict == "Failed" : verdict == "Passed" || verdict == "Failed";
  if (name.empty()) throw BadResults(where + "\"name\" is empty");
  // The names and digits go to the terminal in tab-separated lines.
  if (HoldsControlCharacter(name)) throw BadResults(where + "\"name\" holds a control character");
  if (digit.size() != 1 || !std::isxdigit(static_cast<unsigned char>(digit[0])) ||
      std::islower(static_cast<unsigned char>(digit[0])))
    throw BadResults(where + "\"alignment\" is not one of the digits 0 to 9 and A to F");
  if (!known) throw BadResults(where + "\"verdict\" \"" + verdict + "\" does not belong to this command");
  std::optional<double> bench, exactBench;
  bool timesKnown = true;
  if (verdict == "Timed") {
    bench = Member(result, "Bench", json::value_t::number_float, where).get<double>();
    if (!(*bench >= 0)) throw BadResults(where + "\"Bench\" is negative");
    const std::optional<double> fastest1 = Fastest(result, "SubBench1Times", where);
    const std::optional<double> fastest2 = Fastest(result, "SubBench2Times", where);
    timesKnown = fastest1 && fastest2;
    if (timesKnown) exactBench = *fastest1 * SubBench1Scale + *fastest2 * SubBench2Scale;
  }

  const auto [entry, first] = run.byName.try_emplace(name, run.candidates.size());
  if (first) {
    run.candidates.push_back({name, digit, verdict, bench, exactBench, timesKnown});
    return;
  }
  CandidateSummary& seen = run.candidates[entry->second];
  if (verdict == "Failed") seen.verdict = "Failed";
  if (bench && (!seen.bench || *bench < *seen.bench)) seen.bench = bench;
  if (exactBench && (!seen.exactBench || *exactBench < *seen.exactBench)) seen.exactBench = exactBench;
  seen.everyTimeKnown = seen.everyTimeKnown && timesKnown;
}

RunSummary LoadRun(const std::string& fileName) {
  std::string text;
  try {
    text = LoadText(fileName, kMaxDocumentBytes);
  } catch (const FileError& error) {
    throw BadResults(error.what());
  }
  const std::string where = "\"" + fileName + "\": ";
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& error) {
    throw BadResults(where + "not a JSON document: " + error.what());
  } catch (const json::exception& error) {
    throw BadResults(where + "a number out of range: " + error.what());
  }
  if (!document.is_object()) throw BadResults(where + "not a results document (no JSON object)");
  const auto format = document.find("format");
  if (format == document.end() || *format != kResultsFormat) {
    throw BadResults(where + "not a results document (\"format\" is not \"" + std::string(kResultsFormat) +
                     "\")");
  }
  if (Member(document, "formatVersion", json::value_t::number_integer, where) != kResultsFormatVersion) {
    throw BadResults(where + "results format version " + document["formatVersion"].dump() +
                     ", this tool reads " + std::to_string(kResultsFormatVersion));
  }
  const std::string command = Member(document, "command", json::value_t::string, where).get<std::string>();
  if (command != "validate" && command != "bench" && command != "benchtest") {
    throw BadResults(where + "unknown \"command\" \"" + command + "\"");
  }
  RunSummary run{fileName, command != "validate", {}, {}};
  const json& results = Member(document, "results", json::value_t::array, where);
  for (size_t i = 0; i < results.size(); ++i) {
    Add(run, results[i], where + "results[" + std::to_string(i) + "]: ");
  }
  return run;
}

struct Totals {
  int compared = 0, slower = 0, faster = 0, verdicts = 0, oneSided = 0;
};

std::string Score(const CandidateSummary& c, bool benchmark) {
  if (!benchmark || !c.bench || c.verdict == "Failed") return c.verdict;
  return FormatFixed(*c.bench, 0, ".");
}

// One line: name, digit, old, new, change, and the mark when there is one.
void PrintPair(const CandidateSummary& before, const CandidateSummary& after, bool benchmark,
               double threshold, Totals& totals) {
  ++totals.compared;
  std::string change = "-";
  std::string mark;
  if (before.verdict != after.verdict) {
    mark = "verdict changed";
    ++totals.verdicts;
  } else if (benchmark && before.bench && after.bench) {
    // The times, where both runs have them, so that a score's rounding hides no change.
    const bool exact = before.exactBench && after.exactBench && before.everyTimeKnown && after.everyTimeKnown;
    const double percent = exact ? ChangePercent(*before.exactBench, *after.exactBench)
                                 : ChangePercent(*before.bench, *after.bench);
    change = ChangePercentText(percent, ProcessRegionalFormats().decimalSeparator);
    // The mark follows the unrounded change.
    if (percent > threshold) {
      mark = "slower";
      ++totals.slower;
    } else if (percent < -threshold) {
      mark = "faster";
      ++totals.faster;
    }
  }
  std::string line = after.name + '\t' + after.digit + '\t' + Score(before, benchmark) + '\t' +
                     Score(after, benchmark) + '\t' + change;
  if (!mark.empty()) line += '\t' + mark;
  std::printf("%s\n", line.c_str());
}

void PrintOneSided(const CandidateSummary& c, const std::string& inFile, bool benchmark, bool isOld,
                   Totals& totals) {
  ++totals.oneSided;
  const std::string score = Score(c, benchmark);
  const std::string line = c.name + '\t' + c.digit + '\t' + (isOld ? score : "-") + '\t' +
                           (isOld ? "-" : score) + "\t-\tonly in " + inFile;
  std::printf("%s\n", line.c_str());
}

int Compare(const std::string& oldFile, const std::string& newFile, double threshold) {
  RunSummary before, after;
  try {
    before = LoadRun(oldFile);
    after = LoadRun(newFile);
  } catch (const BadResults& error) {
    std::fprintf(stderr, "strlenbv-cli: compare: %s\n", error.what());
    return kExitUsage;
  }
  if (before.benchmark != after.benchmark) {
    std::fprintf(stderr,
                 "strlenbv-cli: compare: \"%s\" is a %s run and \"%s\" a %s run; compare two of one kind\n",
                 oldFile.c_str(), before.benchmark ? "benchmark" : "validation", newFile.c_str(),
                 after.benchmark ? "benchmark" : "validation");
    return kExitUsage;
  }
  const bool benchmark = after.benchmark;
  std::printf(benchmark ? "Function Name\tAlign\tOld Bench\tNew Bench\tChange\n"
                        : "Function Name\tAlign\tOld\tNew\tChange\n");
  Totals totals;
  for (const CandidateSummary& c : after.candidates) {
    if (const CandidateSummary* old = before.Find(c.name)) {
      PrintPair(*old, c, benchmark, threshold, totals);
    } else {
      PrintOneSided(c, newFile, benchmark, false, totals);
    }
  }
  for (const CandidateSummary& c : before.candidates) {
    if (after.Find(c.name) == nullptr) PrintOneSided(c, oldFile, benchmark, true, totals);
  }
  const std::string& separator = ProcessRegionalFormats().decimalSeparator;
  std::printf(
      "\n%d compared, %d slower and %d faster by more than %s %%, %d changed verdict, %d in one file only\n",
      totals.compared, totals.slower, totals.faster, FormatFixed(threshold, 1, separator).c_str(),
      totals.verdicts, totals.oneSided);
  std::fflush(stdout);
  return totals.slower > 0 || totals.verdicts > 0 ? kExitFailed : kExitPassed;
}

}  // namespace

void AddCompareCommand(CLI::App& app, CommandRun& run) {
  CLI::App* compare = app.add_subcommand(
      "compare",
      "Compare two runs written with --json: per candidate (by display name) the old and the new Bench "
      "score and the change in percent, marked slower or faster beyond the threshold; for validation runs "
      "the two verdicts. The change comes from the fastest repetitions' times when both documents have them "
      "(the scores are rounded), else from the scores. A candidate with several results in one run counts "
      "with its best Bench and as failed when any of them failed. Exit status 1 when any candidate got "
      "slower beyond the threshold or changed its verdict, 0 otherwise, 2 when a file cannot be read, is no "
      "regular file, is larger than 256 MiB or is not a results document.");
  auto oldFile = std::make_shared<std::string>();
  auto newFile = std::make_shared<std::string>();
  auto threshold = std::make_shared<double>(2.0);
  compare->add_option("old", *oldFile, "The earlier run's document")->required()->type_name("OLD.json");
  compare->add_option("new", *newFile, "The later run's document")->required()->type_name("NEW.json");
  compare->add_option("--threshold", *threshold, "Changes beyond this many percent are marked (default 2)")
      ->type_name("PCT");
  compare->callback([&run, oldFile, newFile, threshold] {
    if (!(*threshold >= 0) || std::isinf(*threshold)) {
      throw CLI::ValidationError("--threshold", "a percentage of 0 or more is needed");
    }
    run = [oldFile, newFile, threshold](CliContext&) { return Compare(*oldFile, *newFile, *threshold); };
  });
}

}  // namespace strlenbv
