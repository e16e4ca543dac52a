// strlenbv-cli: the terminal front end of the workbench.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/user_candidates.h"
#include "cli/child_work_call.h"
#include "cli/commands.h"
#include "platform/child_process.h"
#include "platform/command_line.h"
#include "sysinfo/version_number.h"

namespace strlenbv {
namespace {

constexpr const char* kVersion = STRLENBV_PROGRAM_VERSION;

// While a command runs: a candidate that calls exit then ends the run before its lines are all made,
// which must not look like success. A forked child process is not the run.
std::atomic<bool> g_commandRunning{false};

void EndUnfinishedRun() {
  if (!g_commandRunning.exchange(false)) return;
  std::fflush(stdout);
  std::fputs(
      "strlenbv-cli: the process was ended by a call of exit (from a candidate?) before the command "
      "finished; its lines are incomplete\n",
      stderr);
  std::_Exit(kExitFailed);
}

// Marks the command as running while it lives.
class RunningCommand {
 public:
  RunningCommand() {
    static const bool registered = [] {
      OnForkedChild([] { g_commandRunning = false; });
      return std::atexit(EndUnfinishedRun) == 0;
    }();
    (void)registered;
    g_commandRunning = true;
  }
  ~RunningCommand() { g_commandRunning = false; }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;
};

int Main(int argc, char** argv) {
  CLI::App app{"strlenbv-cli: validates and benchmarks StrLen implementations (version " +
               std::string(kVersion) + ")"};
  // The help names the program as one types it, not by the path it was started from (a full path on Windows).
  app.name("strlenbv-cli");
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1, 1);

  CommandRun run;
  CandidateLimits limits;
  AddRunLimitOptions(app, limits);
  std::vector<std::string> candidateOptions;
  AddCandidateOption(app, candidateOptions);
  AddListCommand(app, run);
  AddValidateCommand(app, run);
  AddBenchCommands(app, run);
  AddSysinfoCommand(app, run);
  AddCompareCommand(app, run);
  AddCleanLogsCommand(app, run);
  AddAuditCommand(app, run);
  AddSweepCommand(app, run);
  AddReportCommand(app, run);
  AddTimingNoiseCheck(app, run);
  // After the subcommands, which keep rejecting extras themselves: an unknown command is named below.
  app.allow_extras();

  try {
    app.parse(argc, argv);
    if (!app.remaining().empty()) throw CLI::ExtrasError(app.remaining());
  } catch (const CLI::ParseError& error) {
    if (!app.remaining().empty() && error.get_exit_code() != 0) {
      std::fprintf(stderr,
                   "strlenbv-cli: unknown command or argument '%s'\nRun with --help for more information.\n",
                   app.remaining().front().c_str());
      return kExitUsage;
    }
    const int status = app.exit(error);
    return status == 0 ? kExitPassed : kExitUsage;
  }

  if (const std::string refusal = IsolationRefusal(app, limits); !refusal.empty()) {
    std::fprintf(stderr, "strlenbv-cli: %s\n", refusal.c_str());
    return kExitUsage;
  }

  // Every --candidate loads before anything runs; it outlives the workbench that calls its routines.
  UserCandidates candidates;
  try {
    candidates.Load(candidateOptions);
  } catch (const UserCandidateError& error) {
    std::fprintf(stderr, "strlenbv-cli: %s\n", error.what());
    return kExitUsage;
  }

  try {
    auto context = std::make_unique<CliContext>(candidates.Rows());
    context->workbench.FormCreate();
    ApplyRunLimits(*context, limits);
    const RunningCommand running;
    return run(*context);
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "strlenbv-cli: %s\n", error.what());
    return kExitUsage;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "strlenbv-cli: %s\n", error.what());
    return kExitFailed;
  }
}

// Lines that did not reach stdout (a full disk, a closed file) make a run that passed a failure: a
// caller must not take a truncated listing or ranking for the whole.
int FinishStandardOutput(int status) {
  std::cout.flush();
  bool failed = std::ferror(stdout) != 0 || !std::cout;
  int code = 0;
  if (std::fflush(stdout) != 0) {
    failed = true;
    code = errno;
  }
  if (std::fclose(stdout) != 0 && !failed) {
    failed = true;
    code = errno;
  }
  if (!failed) return status;
  // The reason is known when the last flush failed; an earlier failed write leaves only its mark.
  std::fprintf(stderr, "strlenbv-cli: cannot write the standard output%s%s\n", code != 0 ? ": " : "",
               code != 0 ? std::strerror(code) : "");
  return status == kExitPassed ? kExitFailed : status;
}

}  // namespace
}  // namespace strlenbv

int main(int argc, char** argv) {
  std::vector<std::string> arguments = strlenbv::ProgramArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  argv = pointers.data();
  // The program as a child process of its own isolated run: no option of a user's is read.
  if (strlenbv::IsChildWorkCall(argc, argv))
    strlenbv::ServeChildWork(argc, argv, strlenbv::ServeChildRequest);
  return strlenbv::FinishStandardOutput(strlenbv::Main(argc, argv));
}
