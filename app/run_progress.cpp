/*
 * Words a progress record for display without changing it. RunProgressText joins the parts that
 * apply, taking the test part from TestProgressText and the estimate from TimeLeftText; the two
 * stop texts treat a lone validation separately.
 */
#include "app/run_progress.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "validation/validation_tests.h"

namespace strlenbv {

std::string RunProgressText(const RunProgress& p) {
  if (!p.Going()) return {};
  std::vector<std::string> parts;
  // Done counts finished steps, so the one under way is done + 1; the minimum prevents "134 of
  // 133" after the last step.
  if (p.total > 1)
    parts.push_back("candidate " + std::to_string(std::min(p.done + 1, p.total)) + " of " +
                    std::to_string(p.total));
  if (p.test > 0) parts.push_back(TestProgressText(p));
  if (p.repetitions > 0)
    parts.push_back("repetition " + std::to_string(std::min(p.repetition + 1, p.repetitions)) + " of " +
                    std::to_string(p.repetitions));
  // Mean time per finished step times the steps left: 36 of 133 done in 360 s leaves 97 steps of
  // 10 s, 970 s, shown as 16 min.
  if (p.done > 0 && p.done < p.total)
    parts.push_back(TimeLeftText(std::max(p.seconds, 0.0) / p.done * (p.total - p.done)));
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

std::string TestProgressText(const RunProgress& p) {
  if (p.test <= 0) return {};
  return "test " + std::to_string(p.test) + " of " + std::to_string(kValidationTestCount) + ", " +
         std::to_string(p.testPercent) + " %";
}

std::string StoppingText(const RunProgress& p) {
  if (p.total == 1 && p.command == RunKind::Validate) return "Stopping after the current test";
  return "Stopping after the current candidate";
}

std::string StoppedRunText(const RunProgress& last) {
  // A lone validation stopped before its first test falls through to the candidate count.
  if (last.total == 1 && last.command == RunKind::Validate && last.test > 0)
    return "Stopped after test " + std::to_string(last.test) + " of " + std::to_string(kValidationTestCount);
  return "Stopped after " + std::to_string(last.done) + " of " + std::to_string(last.total) + " candidates";
}

std::string TimeLeftText(double seconds) {
  if (seconds < 60) return "less than a minute left";
  // Rounds to the nearest minute: 89 s gives 1, 90 s gives 2.
  return "about " + std::to_string(static_cast<long>(std::lround(seconds / 60))) + " min left";
}

}  // namespace strlenbv
