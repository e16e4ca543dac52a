// The sweep's charts: time per call against length for all candidates, and one length-by-offset heat
// map per candidate.
#pragma once

#include <string>
#include <vector>

#include "benchmark/sweep.h"
#include "report/svg_chart.h"

namespace strlenbv {

// One line per candidate: the median over the offsets at each length, in a band from the fastest to
// the slowest offset. `machine` names the processor the sweep ran on.
svg::LineChart SweepLengthChart(const std::vector<CandidateSweep>& sweeps, const SweepSettings& settings,
                                const std::string& machine);

// Offsets down, lengths across; points the sweep did not reach are missing cells.
svg::HeatMap SweepHeatMap(const CandidateSweep& sweep, const SweepSettings& settings,
                          const std::string& machine);

}  // namespace strlenbv
