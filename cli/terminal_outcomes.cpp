#include "cli/terminal_outcomes.h"

#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "platform/terminal.h"
#include "platform/watchdog.h"

namespace strlenbv {
void TerminalOutcomes::OnCandidateOutcome(const CandidateOutcome& outcome) {
  for (const std::string& what : outcome.notices) view_.Note("strlenbv-cli: " + outcome.name + " " + what);
  if (!outcome.failure.empty()) view_.Note("strlenbv-cli: " + outcome.name + ": " + outcome.failure);
  if (outcome.failed) ++failures_;
}

void TerminalOutcomes::OnUnresponsiveCandidate(const std::string& name) {
  // The candidate's thread cannot be stopped: end the process from here. Every line is already
  // flushed as it is made; flush again only if no stuck thread holds the stream.
  FlushStandardOutputUnlessHeld();
  char text[512];
  std::snprintf(text, sizeof text,
                "strlenbv-cli: %s did not take the time-limit signal within %g s: it blocks signals, and its "
                "thread cannot be stopped inside this process. The run ends here; run with --isolate to fail "
                "such a candidate and go on.",
                name.c_str(), kUnresponsiveGraceSeconds);
  view_.Note(text);
  std::_Exit(kExitUnresponsive);
}

}  // namespace strlenbv
