// strlenbv-cli compare: two runs' JSON documents (--json) side by side, candidate by candidate, by the
// change rule of results/run_comparison.h.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/run_documents.h"
#include "platform/regional_formats.h"
#include "results/run_comparison.h"
#include "results/shown_text.h"

namespace strlenbv {
namespace {

struct CompareOptions {
  std::string oldFile, newFile;
  double thresholdPercent = kDefaultThresholdPercent;
  bool crossMachine = false;
};

int Refuse(const std::string& message) {
  std::fprintf(stderr, "strlenbv-cli: compare: %s\n", message.c_str());
  return kExitUsage;
}

int Compare(const CompareOptions& o) {
  RunDocument before, after;
  try {
    before = LoadRunDocument(o.oldFile);
    after = LoadRunDocument(o.newFile);
  } catch (const BadDocument& error) {
    return Refuse(ShownText(error.what()));
  }
  const std::string oldShown = "\"" + ShownText(o.oldFile) + "\"",
                    newShown = "\"" + ShownText(o.newFile) + "\"";
  if (before.Kind() != after.Kind()) {
    const auto kind = [](const RunDocument& d) {
      return d.IsSweep() ? "sweep" : d.IsBenchmark() ? "benchmark" : "validation";
    };
    return Refuse(oldShown + " is a " + kind(before) + " run and " + newShown + " a " + kind(after) +
                  " run; compare two of one kind");
  }
  const auto differs = [&](const DocumentDifference& d) {
    return "\"" + d.field + "\" differs: " + d.before + " in " + oldShown + ", " + d.after + " in " +
           newShown;
  };
  if (const auto d = SettingsDifference(before, after))
    return Refuse(differs(*d) + "; runs of other settings are not compared");
  if (const auto d = MachineDifference(before, after); d && !o.crossMachine)
    return Refuse(differs(*d) +
                  "; the runs are of different machines or builds, --cross-machine compares them");
  const Comparison c = CompareRuns(before, after, o.thresholdPercent);
  const std::string& separator = ProcessRegionalFormats().decimalSeparator;
  const char* unit = after.IsSweep() ? "ns per call" : after.IsBenchmark() ? "Bench" : "";
  std::printf("Function Name\tAlign\tOld%s%s\tNew%s%s\tChange\n", *unit ? " " : "", unit, *unit ? " " : "",
              unit);
  for (const ComparisonRow& row : c.rows) {
    const CandidateFigures& f = row.Either();
    std::string line = ShownText(f.name) + '\t' + f.digit + '\t' + FigureText(c, row, true, separator) +
                       '\t' + FigureText(c, row, false, separator) + '\t' + ChangeText(row, separator);
    const std::string judgement = JudgementText(c, row, o.oldFile, o.newFile, separator);
    if (!judgement.empty()) line += '\t' + judgement;
    std::printf("%s\n", line.c_str());
  }
  std::printf(
      "\n%d compared, %d slower and %d faster (Mann-Whitney p < 0.05 and more than %s %%), %d changed "
      "verdict, %d in one file only%s\n",
      c.compared, c.slower, c.faster, FormatFixed(o.thresholdPercent, 1, separator).c_str(),
      c.verdictsChanged, c.oneSided,
      c.crossMachine ? (" (cross-machine: " + c.crossMachine->Text() + ")").c_str() : "");
  std::fflush(stdout);
  return c.slower > 0 || c.verdictsChanged > 0 ? kExitFailed : kExitPassed;
}

}  // namespace

void AddCompareCommand(CLI::App& app, CommandRun& run) {
  CLI::App* compare = app.add_subcommand(
      "compare",
      "Compare two runs written with --json (bench, benchtest, validate or sweep): per candidate (by display "
      "name) the old and the new median Bench (ns per call for sweeps), the change of the medians in "
      "percent, and whether it is a change: \"slower\" or \"faster\" only when the Mann-Whitney U test on "
      "the "
      "two sets of samples gives p < 0.05 and the change is larger than --threshold, else \"no change "
      "shown\", each with its p-value. The samples are each round's exact Bench in documents made with "
      "--rounds (shown with their 95 % interval), else each repetition's exact Bench from the sub-benchmark "
      "times; for sweeps each point's time. Runs of different settings (command kind, workload, rounds, "
      "repetitions; a sweep's lengths, offsets, calls) are not compared; runs of different machines or "
      "builds only with --cross-machine. docs/comparing.md has the details. Exit status 1 when any "
      "candidate got slower or changed its verdict, 0 otherwise, 2 when a file cannot be read, is no "
      "regular file, is larger than 256 MiB, is not a results document or breaks one of its limits, or when "
      "the two runs are not comparable (the message names the member).");
  auto o = std::make_shared<CompareOptions>();
  compare->add_option("old", o->oldFile, "The earlier run's document")->required()->type_name("OLD.json");
  compare->add_option("new", o->newFile, "The later run's document")->required()->type_name("NEW.json");
  AddChangeRuleOptions(*compare, o->thresholdPercent, o->crossMachine);
  compare->callback([&run, o] { run = [o](CliContext&) { return Compare(*o); }; });
}

}  // namespace strlenbv
