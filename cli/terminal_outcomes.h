// What the terminal makes of the candidates' outcomes: their notices and failure reasons on stderr
// (stdout keeps the exact lines), the count of failures that sets a command's exit status, and the
// end of the program when a candidate cannot be stopped.
#pragma once

#include <string>

#include "app/candidate_outcome.h"
#include "cli/terminal_view.h"

namespace strlenbv {

class TerminalOutcomes : public CandidateObserver {
 public:
  explicit TerminalOutcomes(TerminalView& view) : view_(view) {}
  void OnCandidateOutcome(const CandidateOutcome& outcome) override;
  // Ends the process with exit status 3 (kExitUnresponsive).
  void OnUnresponsiveCandidate(const std::string& name) override;

  // The outcomes heard so far that failed: a command compares the count before and after its run.
  int Failures() const { return failures_; }

 private:
  TerminalView& view_;
  int failures_ = 0;
};

}  // namespace strlenbv
