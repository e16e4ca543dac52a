// strlenbv-cli bench, benchtest and align-check.
#include <cstdio>
#include <string>

#include "cli/candidate_selection.h"
#include "cli/commands.h"
#include "cli/results_option.h"
#include "cli/rounds_options.h"

namespace strlenbv {
namespace {

const char* ColourName(EditColour colour) {
  switch (colour) {
    case EditColour::Green:
      return "green";
    case EditColour::Yellow:
      return "yellow";
    case EditColour::Red:
      return "red";
    default:
      return "none";
  }
}

}  // namespace

// The ranked panel under its column captions, then the two spreads when there were two lines to compare.
void PrintRanking(const Workbench& w) {
  std::printf("\nRanking\nFunction Name\tAlign\tSubBench1\tSubBench2\tBench\n");
  for (const std::string& line : w.ReportRichEdit.Lines()) std::printf("%s\n", line.c_str());
  if (w.ReportRichEdit.Count() < 2) return;
  if (w.FunctionNameEdit.text.empty()) {
    std::printf("\nRun-to-run spread: none (no candidate has two results)\n");
  } else {
    std::printf("\nRun-to-run spread: %s %% (%s), %s: %s and %s\n",
                w.MaxSpreadBenchPercentageEdit.text.c_str(),
                ColourName(w.MaxSpreadBenchPercentageEdit.colour), w.FunctionNameEdit.text.c_str(),
                w.SpreadBench1Edit.text.c_str(), w.SpreadBench2Edit.text.c_str());
  }
  if (w.AlignFunctionName1Edit.text.empty()) {
    std::printf("Alignment spread: none (no two copies of one algorithm differ)\n");
  } else {
    std::printf("Alignment spread: %s %%, %s %s and %s %s\n",
                w.AlignMaxSpreadBenchPercentageEdit.text.c_str(), w.AlignFunctionName1Edit.text.c_str(),
                w.AlignSpreadBench1Edit.text.c_str(), w.AlignFunctionName2Edit.text.c_str(),
                w.AlignSpreadBench2Edit.text.c_str());
  }
  std::fflush(stdout);
}

namespace {

int Bench(CliContext& context, const CandidateChoice& choice) {
  Workbench& w = context.workbench;
  const RunStatus status(context);
  RunRequest request{RunKind::Bench, choice.all, {}, 1};
  if (!choice.all) request.positions = ResolveCandidates(w.Candidates(), choice.targets);
  const bool completed = w.Run(request);
  PrintRanking(w);
  return status.Of(completed);
}

int BenchTest(CliContext& context) {
  Workbench& w = context.workbench;
  const RunStatus status(context);
  const bool completed = w.Run({RunKind::BenchTest, true, {}, 1});
  PrintRanking(w);
  return status.Of(completed);
}

int AlignCheck(CliContext& context) {
  Workbench& w = context.workbench;
  if (!w.Run({RunKind::AlignCheck, true, {}, 1})) return kExitFailed;
  if (w.AlignCheckEdit.colour == EditColour::Red) {
    std::printf("\nAlign Check: red, two copies of %s share an alignment\n", w.AlignCheckEdit.text.c_str());
    return kExitFailed;
  }
  std::printf("\nAlign Check: green, the copies of every algorithm sit at different alignments\n");
  return kExitPassed;
}

}  // namespace

void AddBenchCommands(CLI::App& app, CommandRun& run) {
  CLI::App* bench = app.add_subcommand(
      "bench",
      "Time candidates over the two workloads and print one line per candidate as it is made: name, "
      "alignment "
      "digit, SubBench1, SubBench2, Bench (lower is faster); then the lines ranked by Bench and the "
      "run-to-run "
      "and alignment spreads. Exit status 0 when every candidate was timed, 1 when any failed.");
  const auto choice =
      AddCandidateChoice(*bench, "Benchmark every candidate in list order (Benchmark All)", "benchmark");
  auto benchJson = std::make_shared<std::string>();
  AddJsonOption(*bench, *benchJson);
  const auto benchRounds = AddRoundsOptions(*bench);
  bench->callback([&run, choice, benchJson, benchRounds] {
    RequireOneChoice(*choice, "bench");
    if (!benchRounds->Active()) {
      run = [choice](CliContext& context) { return Bench(context, *choice); };
      RecordResults(run, "bench", *benchJson);
      return;
    }
    auto settings = std::make_shared<std::optional<RoundsSettings>>();
    run = [choice, benchRounds, settings](CliContext& context) {
      return BenchInRounds(context, choice->Positions(context.workbench.Candidates()), *benchRounds,
                           *settings);
    };
    RecordResults(run, "bench", *benchJson, settings);
  });

  CLI::App* benchTest = app.add_subcommand(
      "benchtest",
      "Bench Test: benchmark every candidate twice and entries 1 and 2 once more, ranking after each, so "
      "that "
      "the run-to-run spread covers repeated results; then the ranked lines and the spreads.");
  auto benchTestJson = std::make_shared<std::string>();
  AddJsonOption(*benchTest, *benchTestJson);
  const auto benchTestRounds = AddRoundsOptions(*benchTest);
  benchTest->callback([&run, benchTestJson, benchTestRounds] {
    if (!benchTestRounds->Active()) {
      run = [](CliContext& context) { return BenchTest(context); };
      RecordResults(run, "benchtest", *benchTestJson);
      return;
    }
    // In rounds, every candidate once per round in place of Bench Test's two passes.
    auto settings = std::make_shared<std::optional<RoundsSettings>>();
    run = [benchTestRounds, settings](CliContext& context) {
      const CandidateChoice all{true, {}};
      return BenchInRounds(context, all.Positions(context.workbench.Candidates()), *benchTestRounds,
                           *settings);
    };
    RecordResults(run, "benchtest", *benchTestJson, settings);
  });

  CLI::App* alignCheck = app.add_subcommand(
      "align-check",
      "List every candidate's alignment digit and check that no two copies of one algorithm share one. Exit "
      "status 0 when they all differ, 1 when two copies share an alignment.");
  alignCheck->callback([&run] { run = [](CliContext& context) { return AlignCheck(context); }; });
}

}  // namespace strlenbv
