#include "report/sweep_charts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace strlenbv {
namespace {

std::string Measured(const SweepSettings& s) {
  return std::to_string(s.calls) + " calls per repetition, fastest of " + std::to_string(s.repetitions);
}

std::string OffsetRange(const SweepSettings& s) {
  return std::to_string(s.offsetFirst) + "-" + std::to_string(s.offsetLast);
}

}  // namespace

svg::LineChart SweepLengthChart(const std::vector<CandidateSweep>& sweeps, const SweepSettings& settings,
                                const std::string& machine) {
  svg::LineChart chart;
  chart.titles = {"StrLen time per call by string length (median over start offsets " +
                      OffsetRange(settings) + ", band: fastest to slowest offset)",
                  machine + "; " + Measured(settings)};
  chart.xLabel = "string length [bytes]";
  chart.yLabel = "time per call [ns]";
  for (const CandidateSweep& sweep : sweeps) {
    std::map<int, std::vector<double>> byLength;
    for (const SweepPoint& p : sweep.points) byLength[p.length].push_back(p.nsPerCall);
    svg::Series series;
    series.name = sweep.failed ? sweep.name + " (failed)" : sweep.name;
    for (auto& [length, values] : byLength) {
      std::sort(values.begin(), values.end());
      const size_t n = values.size();
      series.x.push_back(length);
      series.y.push_back(n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
      series.low.push_back(values.front());
      series.high.push_back(values.back());
    }
    chart.series.push_back(std::move(series));
  }
  return chart;
}

svg::HeatMap SweepHeatMap(const CandidateSweep& sweep, const SweepSettings& settings,
                          const std::string& machine) {
  svg::HeatMap map;
  map.titles = {sweep.name + ": time per call by string length and start offset within a 64-byte line",
                machine + "; " + Measured(settings)};
  map.xLabel = "string length [bytes]";
  map.yLabel = "start offset [bytes]";
  map.valueLabel = "ns per call";
  const std::vector<int> lengths = settings.Lengths(), offsets = settings.Offsets();
  map.columns.assign(lengths.begin(), lengths.end());
  map.rows.assign(offsets.begin(), offsets.end());
  map.cells.assign(offsets.size(),
                   std::vector<double>(lengths.size(), std::numeric_limits<double>::quiet_NaN()));
  for (const SweepPoint& p : sweep.points) {
    const auto column = std::lower_bound(lengths.begin(), lengths.end(), p.length);
    const auto row = std::lower_bound(offsets.begin(), offsets.end(), p.offset);
    if (column == lengths.end() || *column != p.length || row == offsets.end() || *row != p.offset) continue;
    map.cells[static_cast<size_t>(row - offsets.begin())][static_cast<size_t>(column - lengths.begin())] =
        p.nsPerCall;
  }
  return map;
}

}  // namespace strlenbv
