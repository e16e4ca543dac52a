// The benchmark's charts: the ranking by Bench, and the four copies of each algorithm side by side.
#pragma once

#include <string>
#include <vector>

#include "report/report_run.h"
#include "report/svg_chart.h"

namespace strlenbv {

// Every entry as a bar of its SubBench1 and SubBench2 parts, fastest first; a failed entry ranks as the
// failure line's 9999 does and shows "Failed".
svg::BarChart RankingChart(const std::vector<TimedEntry>& entries, const std::string& processor);

// The alignment spread of one algorithm: the largest spread between the best Bench of two of its
// copies; 0 with fewer than two timed copies.
struct CopyGroup {
  std::string stem;
  std::vector<TimedEntry> copies;  // the best of each copy, in the order of their first entry
  double spread = 0;
};
std::vector<CopyGroup> CopyGroups(const std::vector<TimedEntry>& entries);

// The copies of each algorithm next to each other, every bar of a group in the colour of the group's
// alignment spread: green up to 1 %, yellow up to 2 %, red above (the spreads' traffic light).
svg::BarChart CopiesChart(const std::vector<TimedEntry>& entries, const std::string& processor);

}  // namespace strlenbv
