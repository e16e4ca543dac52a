// The subcommands of strlenbv-cli. Each Add*Command registers one or more subcommands; when one of
// them is chosen on the command line, its callback stores what to run in `run`.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>

#include "app/workbench.h"
#include "cli/terminal_outcomes.h"
#include "cli/terminal_view.h"

namespace strlenbv {

class TimingNoiseWatch;

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// A candidate blocked the time-limit signal and could not be stopped (without --isolate).
constexpr int kExitUnresponsive = 3;

// The terminal and the workbench it shows, made once the command line has been parsed.
struct CliContext {
  explicit CliContext(std::vector<CandidateRow> candidates = Registry())
      : workbench{view, std::move(candidates)} {
    workbench.AddObserver(outcomes);
  }
  CliContext(const CliContext&) = delete;
  CliContext& operator=(const CliContext&) = delete;
  TerminalView view;
  TerminalOutcomes outcomes{view};
  Workbench workbench;
  // The timing-noise checks of a timed command while it runs; the --json documents record them.
  TimingNoiseWatch* noiseWatch = nullptr;
};

using CommandRun = std::function<int(CliContext&)>;

// The exit status of a command's run over candidates, counted from the run's start: kExitPassed when
// the run completed (no error was shown) and no candidate failed since, kExitFailed otherwise.
class RunStatus {
 public:
  explicit RunStatus(const CliContext& context)
      : outcomes_(context.outcomes), failuresBefore_(context.outcomes.Failures()) {}
  int Of(bool completed) const {
    return completed && outcomes_.Failures() == failuresBefore_ ? kExitPassed : kExitFailed;
  }

 private:
  const TerminalOutcomes& outcomes_;
  int failuresBefore_;
};

// --candidate, an option of the program before the subcommand; its values land in `options`.
void AddCandidateOption(CLI::App& app, std::vector<std::string>& options);
// --yardsticks, an option of the program before the subcommand: the reference routines after the
// built-in rows, before any --candidate.
void AddYardsticksOption(CLI::App& app, bool& yardsticks);
void AddListCommand(CLI::App& app, CommandRun& run);
void AddValidateCommand(CLI::App& app, CommandRun& run);
void AddCleanLogsCommand(CLI::App& app, CommandRun& run);
void AddBenchCommands(CLI::App& app, CommandRun& run);
void AddSysinfoCommand(CLI::App& app, CommandRun& run);
void AddAuditCommand(CLI::App& app, CommandRun& run);
// --timeout and --isolate, options of the program before the subcommand, and their application to the
// workbench.
void AddRunLimitOptions(CLI::App& app, CandidateLimits& limits);
void ApplyRunLimits(CliContext& context, const CandidateLimits& limits);
// Why the chosen command cannot run under these limits (the timed commands refuse --isolate); empty
// when it can.
std::string IsolationRefusal(const CLI::App& app, const CandidateLimits& limits);
void AddCompareCommand(CLI::App& app, CommandRun& run);
void AddSweepCommand(CLI::App& app, CommandRun& run);
void AddReportCommand(CLI::App& app, CommandRun& run);
// --pin CPU, and the timing-noise warnings around the timed commands; after all Add*Command.
void AddTimingNoiseCheck(CLI::App& app, CommandRun& run);

}  // namespace strlenbv
