/*
 * Counts finished steps by the lines the report has gained since Start, and projects the time left
 * from their average duration.
 */
#include "app/gui/run_progress.h"

#include <algorithm>
#include <cmath>

namespace strlenbv {

void RunProgress::Start(int steps, int lines, double seconds) {
  steps_ = steps;
  startLines_ = lines;
  startSeconds_ = seconds;
}

int RunProgress::Done(int lines) const {
  // A panel that was cleared during the run gives 0, not a negative count.
  return std::clamp(lines - startLines_, 0, steps_);
}

std::string RunProgress::Text(int lines, double seconds) const {
  if (!Going()) return {};
  const int done = Done(lines);
  std::string text =
      "candidate " + std::to_string(std::min(done + 1, steps_)) + " of " + std::to_string(steps_);
  if (done > 0 && done < steps_) {
    // With 3 of 10 steps done in 60 seconds, a step takes 20, 140 remain, and the text says "about
    // 2 min left".
    const double perStep = std::max(seconds - startSeconds_, 0.0) / done;
    text += ", " + TimeLeftText(perStep * (steps_ - done));
  }
  return text;
}

std::string TimeLeftText(double seconds) {
  if (seconds < 60) return "less than a minute left";
  return "about " + std::to_string(static_cast<long>(std::lround(seconds / 60))) + " min left";
}

}  // namespace strlenbv
