// strlenbv-cli --timeout and --isolate, options of the program before the subcommand (the terminal's
// word on the candidates they stop is in terminal_outcomes.cpp).
#include "cli/commands.h"

namespace strlenbv {

// The handlers keep a reference to limits, which must therefore outlive parsing; Main declares it
// beside the parser and applies it to the workbench only afterwards.
void AddRunLimitOptions(CLI::App& app, CandidateLimits& limits) {
  app.add_option_function<double>(
         "--timeout",
         [&limits](double seconds) {
           // Far beyond any run, and small enough for every deadline in nanoseconds.
           constexpr double kMaxTimeoutSeconds = 1e6;
           // NaN is not greater than 0, so the negated test refuses it along with zero and
           // negative numbers. The upper test stops infinity.
           if (!(seconds > 0) || seconds > kMaxTimeoutSeconds)
             throw CLI::ValidationError("--timeout",
                                        "give a positive number of seconds, at most 1000000 (11.6 days)");
           limits.timeoutSeconds = seconds;
         },
         "End a candidate's validation, benchmark or audit that runs longer than SECONDS (at most 1000000): "
         "it fails, the terminal says so, and the run goes on with the next candidate (default: no limit). "
#ifdef _WIN32
         "A candidate whose thread waits inside the system cannot be stopped inside the process: without "
#else
         "A candidate that blocks the time-limit signal cannot be stopped inside the process: without "
#endif
         "--isolate the run then ends with the lines made so far, a message naming the candidate, and exit "
         "status 3")
      ->type_name("SECONDS");
  app.add_flag("--isolate", limits.isolate,
               "Validate or audit each candidate in a child process (on Windows the program started anew), "
               "so that one that ends or damages its process fails alone and the run goes on. The child's "
               "verdict comes only through its pipe: what the candidate prints is shown on stderr, marked "
               "as its output, and whatever it starts ends with the child. bench, benchtest, align-check and "
               "sweep time in this process and refuse --isolate (exit status 2)");
}

// An empty result means that the run may go on. The check needs a parsed command line, since it
// asks which subcommand was chosen, and Main makes it before loading candidates, so a refused
// combination costs no work.
std::string IsolationRefusal(const CLI::App& app, const CandidateLimits& limits) {
  if (!limits.isolate) return "";
  // A new command that times candidates inside this process has to be added to this list, or it
  // would accept --isolate without a word.
  for (const char* name : {"bench", "benchtest", "align-check", "sweep"}) {
    if (app.got_subcommand(name)) {
      return std::string("--isolate is not supported by ") + name +
             "; it runs every candidate in this process (validate and audit take --isolate)";
    }
  }
  return "";
}

// Called after the workbench is set up and before the command starts, so the limits are in place
// for its first candidate.
void ApplyRunLimits(CliContext& context, const CandidateLimits& limits) {
  context.workbench.Limits = limits;
}

}  // namespace strlenbv
