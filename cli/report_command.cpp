// strlenbv-cli report: one self-contained HTML page from the --json documents of earlier runs.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/text_file.h"
#include "cli/commands.h"
#include "report/html_report.h"

namespace strlenbv {
namespace {

struct ReportOptions {
  std::vector<std::string> inputs;
  std::string html;
  double threshold = 2.0;
};

int Report(const ReportOptions& o) {
  std::vector<ReportRun> runs;
  for (const std::string& file : o.inputs) {
    try {
      runs.push_back(ReadReportRun(nlohmann::json::parse(LoadText(file)), file));
    } catch (const FileError& error) {
      std::fprintf(stderr, "strlenbv-cli: report: %s\n", error.what());
      return kExitUsage;
    } catch (const nlohmann::json::exception& error) {
      std::fprintf(stderr, "strlenbv-cli: report: \"%s\": not a JSON document: %s\n", file.c_str(),
                   error.what());
      return kExitUsage;
    } catch (const BadReportInput& error) {
      std::fprintf(stderr, "strlenbv-cli: report: %s\n", error.what());
      return kExitUsage;
    }
  }
  SaveText(o.html, HtmlReport(runs, o.threshold));
  return kExitPassed;
}

}  // namespace

void AddReportCommand(CLI::App& app, CommandRun& run) {
  CLI::App* report = app.add_subcommand(
      "report",
      "Make one self-contained HTML page (inline charts, no script, nothing fetched) from the --json "
      "documents "
      "of bench, benchtest, validate and sweep: the build and machine, the ranking, the alignment copies, "
      "the "
      "verdicts, the sweeps' charts, and for each run the change from the run of its kind before it. Exit "
      "status 0 when the page was written, 2 when a document cannot be read.");
  auto o = std::make_shared<ReportOptions>();
  report->add_option("documents", o->inputs, "The runs' JSON documents, in the order to show them")
      ->required()
      ->type_name("FILE.json");
  report->add_option("--html", o->html, "The page to write")->required()->type_name("OUT");
  report->add_option("--threshold", o->threshold, "Changes beyond this many percent are marked (default 2)")
      ->type_name("PCT");
  report->callback([&run, o] {
    if (!(o->threshold >= 0) || std::isinf(o->threshold))
      throw CLI::ValidationError("--threshold", "a percentage of 0 or more is needed");
    run = [o](CliContext&) { return Report(*o); };
  });
}

}  // namespace strlenbv
