// The sweep's charts: time per call (or the ratio to the baseline) against length for all candidates,
// and one length-by-offset heat map per candidate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "benchmark/sweep.h"
#include "report/svg_chart.h"

namespace strlenbv {

// One line per candidate. With a baseline in `settings` that is among the sweeps and round times to
// pair: each other candidate's ratio to it per length (per round the geometric mean over the offsets,
// the line at the rounds' median, the band its 95 % interval), with a line at 1. Otherwise time per
// call: per round the median over the offsets, the line at the rounds' median and the band its 95 %
// interval; points without round times draw the median over the offsets and no band. A log-scale time
// axis when the times span more than ten times; `floor`, the time per call of a routine that returns
// at once, as a line where it is known. A sweep of one length draws bars. `loadLimit`, the load limit
// kernel's sweep (benchmark/load_limit.h), is drawn as one more line, last, where it is given.
svg::LineChart SweepLengthChart(const std::vector<CandidateSweep>& sweeps, const SweepSettings& settings,
                                const std::string& machine, std::optional<double> floor = std::nullopt,
                                const CandidateSweep* loadLimit = nullptr);

// Offsets down, lengths across; points the sweep did not reach are missing cells. Every cell's title
// holds its time and interval.
svg::HeatMap SweepHeatMap(const CandidateSweep& sweep, const SweepSettings& settings,
                          const std::string& machine);

// One heat map per sweep over its grid (`grids` pairs with `sweeps`), all on one colour scale (the
// range of all their times), so that a colour means one time in every map.
std::vector<svg::HeatMap> SweepHeatMaps(const std::vector<CandidateSweep>& sweeps,
                                        const std::vector<SweepSettings>& grids, const std::string& machine);

}  // namespace strlenbv
