// Where a run over many candidates is and how long it may still take, for the window's status line.
#pragma once

#include <optional>
#include <string>

namespace strlenbv {

class RunProgress {
 public:
  // A run of `steps` candidate steps starts while the report panel holds `lines` lines, at `seconds`
  // on a monotonic clock. Every step adds one line.
  void Start(int steps, int lines, double seconds);
  void Stop() { steps_ = 0; }
  bool Going() const { return steps_ > 0; }
  // Steps finished when the panel holds `lines` lines.
  int Done(int lines) const;
  int Steps() const { return steps_; }
  // "candidate 37 of 133, about 14 min left": the step under way, and the time left at the pace of
  // the steps finished (none before the first has finished).
  std::string Text(int lines, double seconds) const;

 private:
  int steps_ = 0;
  int startLines_ = 0;
  double startSeconds_ = 0;
};

// "about 14 min left", "about 1 min left", "less than a minute left".
std::string TimeLeftText(double seconds);

}  // namespace strlenbv
