#include "cli/terminal_outcomes.h"

#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "platform/terminal.h"
#include "platform/watchdog.h"

namespace strlenbv {
namespace {

// Above the progress line, which the next candidate draws again.
void ClearProgress() {
  if (StandardErrorIsTerminal()) std::fputs(EraseLine(), stderr);
}

}  // namespace

void TerminalOutcomes::OnCandidateOutcome(const CandidateOutcome& outcome) {
  for (const std::string& what : outcome.notices) {
    ClearProgress();
    std::fprintf(stderr, "strlenbv-cli: %s %s\n", outcome.name.c_str(), what.c_str());
  }
  if (!outcome.failure.empty()) {
    ClearProgress();
    std::fprintf(stderr, "strlenbv-cli: %s: %s\n", outcome.name.c_str(), outcome.failure.c_str());
  }
  if (outcome.failed) ++failures_;
}

void TerminalOutcomes::OnUnresponsiveCandidate(const std::string& name) {
  // The candidate's thread cannot be stopped: end the process from here. Every line is already
  // flushed as it is made; flush again only if no stuck thread holds the stream.
  FlushStandardOutputUnlessHeld();
  ClearProgress();
  std::fprintf(stderr,
#ifdef _WIN32
               "strlenbv-cli: %s did not stop within %g s of its time limit: its thread waits inside the "
               "system and cannot be stopped inside this process. The run ends here; run with --isolate to "
               "fail such a candidate and go on.\n",
#else
               "strlenbv-cli: %s did not take the time-limit signal within %g s: it blocks signals, and its "
               "thread cannot be stopped inside this process. The run ends here; run with --isolate to fail "
               "such a candidate and go on.\n",
#endif
               name.c_str(), kUnresponsiveGraceSeconds);
  std::_Exit(kExitUnresponsive);
}

}  // namespace strlenbv
