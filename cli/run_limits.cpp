// strlenbv-cli --timeout and --isolate, options of the program before the subcommand, and what the
// terminal shows of the candidates they stop.
#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "platform/child_process.h"
#include "platform/terminal.h"

namespace strlenbv {

void AddRunLimitOptions(CLI::App& app, CandidateLimits& limits) {
  app.add_option_function<double>(
         "--timeout",
         [&limits](double seconds) {
           // Far beyond any run, and small enough for every deadline in nanoseconds.
           constexpr double kMaxTimeoutSeconds = 1e6;
           if (!(seconds > 0) || seconds > kMaxTimeoutSeconds)
             throw CLI::ValidationError("--timeout",
                                        "give a positive number of seconds, at most 1000000 (11.6 days)");
           limits.timeoutSeconds = seconds;
         },
         "End a candidate's validation, benchmark or audit that runs longer than SECONDS (at most 1000000): "
         "it fails, the terminal says so, and the run goes on with the next candidate (default: no limit). "
         "A candidate that blocks the time-limit signal cannot be stopped inside the process: without "
         "--isolate the run then ends with the lines made so far, a message naming the candidate, and exit "
         "status 3")
      ->type_name("SECONDS");
  app.add_flag("--isolate", limits.isolate,
               "Validate or audit each candidate in a child process, so that one that ends or damages its "
               "process fails alone and the run goes on")
      ->check([](const std::string&) {
        return kChildProcessesAvailable ? std::string() : std::string("not available in this build");
      });
}

void ApplyRunLimits(CliContext& context, const CandidateLimits& limits) {
  Workbench& workbench = context.workbench;
  workbench.Limits = limits;
  // Above the progress line, which the next candidate draws again.
  static const auto clearProgress = [] {
    if (StandardErrorIsTerminal()) std::fputs("\r\033[K", stderr);
  };
  workbench.onCandidateNotice = [](const std::string& name, const std::string& what) {
    clearProgress();
    std::fprintf(stderr, "strlenbv-cli: %s %s\n", name.c_str(), what.c_str());
  };
  // stdout keeps the exact lines; what broke goes to stderr.
  workbench.onCandidateFailure = [](const std::string& name, const std::string& message) {
    clearProgress();
    std::fprintf(stderr, "strlenbv-cli: %s: %s\n", name.c_str(), message.c_str());
  };
  workbench.onUnresponsiveCandidate = [](const std::string& name) {
    // The candidate's thread cannot be stopped: end the process from here. Every line is already
    // flushed as it is made; flush again only if no stuck thread holds the stream.
    FlushStandardOutputUnlessHeld();
    clearProgress();
    std::fprintf(
        stderr,
        "strlenbv-cli: %s did not take the time-limit signal within %g s: it blocks signals, and its "
        "thread cannot be stopped inside this process. The run ends here; run with --isolate to fail such "
        "a candidate and go on.\n",
        name.c_str(), kUnresponsiveGraceSeconds);
    std::_Exit(kExitUnresponsive);
  };
}

}  // namespace strlenbv
