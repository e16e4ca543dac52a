// strlenbv-cli: the terminal front end of the workbench.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <stdexcept>

#include "app/workbench.h"
#include "cli/candidate_selection.h"
#include "cli/terminal_view.h"

namespace strlenbv {
namespace {

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kVersion = "1.3.2";

int List(const Workbench& workbench) {
  const auto& rows = workbench.Candidates();
  for (size_t i = 0; i < rows.size(); ++i) {
    std::printf("%3zu\t%s\t%c\n", i, rows[i].name, AlignmentDigit(rows[i].entry));
  }
  return kExitPassed;
}

bool AllPassed(const ReportLines& report, int from) {
  for (int i = from; i < report.Count(); ++i) {
    const std::string& line = report[i];
    if (line.size() < 6 || line.compare(line.size() - 6, 6, "Passed") != 0) return false;
  }
  return true;
}

int Validate(Workbench& workbench, TerminalView& view, bool all, const std::vector<std::string>& targets) {
  const std::vector<int> positions = ResolveCandidates(workbench.Candidates(), targets);
  const int first = workbench.ReportRichEdit.Count();
  if (all) {
    view.StartProgress(static_cast<int>(workbench.Candidates().size()));
    view.onRepaint = [&] { view.Progress(workbench.ItemIndex() + 1, workbench.SelectedName()); };
    if (!workbench.RunCommand([&] { workbench.ValidateAllButtonClick(); })) return kExitFailed;
  } else {
    view.StartProgress(static_cast<int>(positions.size()));
    int done = 0;
    for (int position : positions) {
      workbench.SetItemIndex(position);
      view.Progress(done, workbench.SelectedName());
      workbench.ValidateButtonClick();
      ++done;
    }
  }
  view.EndProgress();
  return AllPassed(workbench.ReportRichEdit, first) ? kExitPassed : kExitFailed;
}

int Main(int argc, char** argv) {
  CLI::App app{"strlenbv-cli: validates and benchmarks StrLen implementations (Korvex StrLen tool, version " +
               std::string(kVersion) + ")"};
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1);

  app.add_subcommand("list", "List the candidates: index, display name, alignment digit");

  CLI::App* validate = app.add_subcommand(
      "validate", "Run the seventeen validation tests; prints one line per candidate: name, alignment "
                  "digit, Passed or Failed. Exit status 0 when every candidate passed, 1 when any failed");
  bool all = false;
  std::vector<std::string> targets;
  validate->add_flag("--all", all, "Validate every candidate in list order (Validate All)");
  validate->add_option("candidates", targets, "Indices or display names of the candidates to validate");
  validate->callback([&] {
    if (all != targets.empty()) throw CLI::ValidationError("validate", "give either --all or candidates, not both");
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kExitUsage;
  }

  TerminalView view;
  Workbench workbench(view);
  try {
    workbench.FormCreate();
    if (app.got_subcommand("list")) return List(workbench);
    return Validate(workbench, view, all, targets);
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "strlenbv-cli: %s\n", error.what());
    return kExitUsage;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "strlenbv-cli: %s\n", error.what());
    return kExitFailed;
  }
}

}  // namespace
}  // namespace strlenbv

int main(int argc, char** argv) { return strlenbv::Main(argc, argv); }
