// strlenbv-cli list and validate.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/candidate_selection.h"
#include "cli/commands.h"
#include "cli/results_option.h"

namespace strlenbv {
namespace {

// Any --jobs but 1 (the default 0 included) runs the candidates on worker threads.
int Validate(CliContext& context, const CandidateChoice& choice, int jobs) {
  Workbench& workbench = context.workbench;
  const RunStatus status(context);
  RunRequest request{RunKind::Validate, choice.all, {}, jobs};
  if (!choice.all) request.positions = ResolveCandidates(workbench.Candidates(), choice.targets);
  return status.Of(workbench.Run(request));
}

}  // namespace

void AddListCommand(CLI::App& app, CommandRun& run) {
  CLI::App* list = app.add_subcommand("list", "List the candidates: index, display name, alignment digit");
  list->callback([&run] {
    run = [](CliContext& context) {
      const auto& rows = context.workbench.Candidates();
      for (size_t i = 0; i < rows.size(); ++i) {
        if (Runnable(rows[i])) {
          std::printf("%zu\t%s\t%c\n", i, rows[i].name, rows[i].digit);
        } else {
          std::printf("%zu\t%s\t%c\tneeds %s\n", i, rows[i].name, rows[i].digit, rows[i].missing);
        }
      }
      return kExitPassed;
    };
  });
}

void AddCleanLogsCommand(CLI::App& app, CommandRun& run) {
  CLI::App* clean = app.add_subcommand(
      "clean-logs",
      "Delete this machine's validation and benchmark run logs in the working directory, as the "
      "GUI program's switch /C does (a log that cannot be deleted is left as it is)");
  clean->callback([&run] {
    run = [](CliContext& context) {
      context.workbench.DeleteRunLogs();
      return kExitPassed;
    };
  });
}

void AddValidateCommand(CLI::App& app, CommandRun& run) {
  CLI::App* validate = app.add_subcommand(
      "validate",
      "Run the seventeen validation tests and print one line per candidate as it is made: name, "
      "alignment digit, Passed or Failed. With --all, the run is appended to the validation run log in the "
      "working directory. Exit status 0 when every candidate passed, 1 when any failed.");
  const auto choice =
      AddCandidateChoice(*validate, "Validate every candidate in list order (Validate All)", "validate");
  auto jobs = std::make_shared<int>(0);
  validate
      ->add_option(
          "--jobs", *jobs,
          "Validate on N worker threads, by default (0) one per processor this process may run on; "
          "--jobs 1 validates on one thread. The lines still come in list order, each as soon as "
          "all before it are in. Each candidate starts from the random state that --jobs 1 would "
          "hand it if every candidate before it passed, so correct candidates get the same strings "
          "and lines as with --jobs 1. After a failing candidate --jobs 1 goes on from wherever its "
          "tests stopped drawing, so the candidates after it can get other random strings than on "
          "workers. The fault handlers are the process's: a routine loaded with --candidate is validated "
          "beside no other candidate (the workers take the built-ins, then the loaded routines run one "
          "at a time), and the candidates running when a worker finds the handlers changed are "
          "validated again, one at a time, and get those outcomes.")
      ->default_val(0)
      ->check(CLI::Validator(
          [](const std::string& text) {
            int value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < 0) {
              return "expects a whole number of 0 or more, not '" + text + "'";
            }
            return std::string();
          },
          "N"));
  auto json = std::make_shared<std::string>();
  AddJsonOption(*validate, *json);
  validate->callback([&run, choice, json, jobs] {
    RequireOneChoice(*choice, "validate");
    run = [choice, jobs](CliContext& context) { return Validate(context, *choice, *jobs); };
    RecordResults(run, "validate", *json);
  });
}

}  // namespace strlenbv
