// Time limits for candidate runs.
//
//   CandidateDeadline deadline(limits.timeoutSeconds);
//   ... validate or benchmark the candidate under its guards ...
//   if (deadline.Expired()) ...
//
// A watchdog thread, started with the first deadline that has a limit, sends the thread that made a
// deadline the time-limit signal when the deadline passes (and again every 100 ms until the deadline
// ends). The fault guard turns it into a CandidateFault ("Time limit exceeded") at the guard that is
// armed, or, when none is, makes every arming fail until the deadline ends. The candidate calls
// themselves carry nothing: no counter, no system call. Without a limit nothing is started at all.
//
// A thread that does not take the signal (a candidate that blocked it and never returns) cannot be
// stopped in this process: when kUnresponsiveGraceSeconds pass after a send without the signal taken,
// the watchdog runs the deadline's `unresponsive` action on its own thread, once.
#pragma once

#include <functional>
#include <optional>

namespace strlenbv {

// What strlenbv-cli's --timeout and --isolate ask of a run.
struct CandidateLimits {
  std::optional<double> timeoutSeconds;  // a candidate's validation or benchmark; none: no limit
  bool isolate = false;                  // each validation in a child process
};

// Long enough for a loaded machine to schedule a thread that can take the signal.
constexpr double kUnresponsiveGraceSeconds = 2.0;

class CandidateDeadline {
 public:
  // A deadline `seconds` from now for the calling thread; none when `seconds` is empty.
  explicit CandidateDeadline(std::optional<double> seconds, std::function<void()> unresponsive = {});
  // Ends the deadline: no signal is sent after it, one already sent is consumed, and guards arm again.
  ~CandidateDeadline();
  CandidateDeadline(const CandidateDeadline&) = delete;
  CandidateDeadline& operator=(const CandidateDeadline&) = delete;

  // True once the deadline has passed and the thread has been signalled.
  bool Expired() const;

 private:
  long id_ = 0;  // 0: no limit
};

}  // namespace strlenbv
