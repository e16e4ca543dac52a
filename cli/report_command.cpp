// strlenbv-cli report: one self-contained HTML page from the --json documents of earlier runs.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/results_document.h"
#include "app/text_file.h"
#include "cli/commands.h"
#include "cli/run_documents.h"
#include "report/html_report.h"
#include "results/shown_text.h"

namespace strlenbv {
namespace {

struct ReportCommandOptions {
  std::vector<std::string> inputs;
  std::string html;
  ReportOptions report;
};

int Refuse(const std::string& message) {
  std::fprintf(stderr, "strlenbv-cli: report: %s\n", ShownText(message).c_str());
  return kExitUsage;
}

int Report(const ReportCommandOptions& o) {
  // The page's place is checked before any document is read.
  try {
    CheckResultsFileWritable(o.html);
  } catch (const std::invalid_argument& error) {
    // The check speaks of the results documents' option.
    std::string message = error.what();
    if (message.rfind("--json", 0) == 0) message.replace(0, 6, "--html");
    return Refuse(message);
  }
  std::vector<ReportRun> runs;
  for (const std::string& file : o.inputs) {
    try {
      runs.push_back(ReportRunOf(LoadRunDocument(file)));
    } catch (const BadDocument& error) {
      return Refuse(error.what());
    }
  }
  try {
    SaveText(o.html, HtmlReport(runs, o.report));
  } catch (const FileError& error) {
    std::fprintf(stderr, "strlenbv-cli: report: %s\n", error.what());
    return kExitFailed;
  }
  return kExitPassed;
}

}  // namespace

void AddReportCommand(CLI::App& app, CommandRun& run) {
  CLI::App* report = app.add_subcommand(
      "report",
      "Make one self-contained HTML page (inline charts, no script, nothing fetched) from the --json "
      "documents of bench, benchtest, validate and sweep: the build and machine, the ranking, the alignment "
      "copies, the verdicts, the sweeps' charts, and for each run the change from the run of its kind before "
      "it, by the rule of compare (the same verdicts and percentages). Runs of different settings are shown "
      "side by side without a change; runs of different machines or builds too, unless --cross-machine. Exit "
      "status 0 when the page was written, 1 when it could not be written at the end, 2 when --html cannot "
      "be written (checked first) or a document cannot be read or breaks one of its limits.");
  auto o = std::make_shared<ReportCommandOptions>();
  report->add_option("documents", o->inputs, "The runs' JSON documents, in the order to show them")
      ->required()
      ->type_name("FILE.json");
  report->add_option("--html", o->html, "The page to write (checked writable before anything is read)")
      ->required()
      ->type_name("OUT");
  AddChangeRuleOptions(*report, o->report.thresholdPercent, o->report.crossMachine);
  report->callback([&run, o] { run = [o](CliContext&) { return Report(*o); }; });
}

}  // namespace strlenbv
