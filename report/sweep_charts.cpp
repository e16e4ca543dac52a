#include "report/sweep_charts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "benchmark/sweep_analysis.h"

namespace strlenbv {
namespace {

std::string Measured(const SweepSettings& s) {
  std::string text =
      std::to_string(s.calls) + " calls per repetition, fastest of " + std::to_string(s.repetitions);
  if (s.rounds > 1) text += ", median of " + std::to_string(s.rounds) + " rounds";
  return text;
}

std::string OffsetRange(const SweepSettings& s) {
  return std::to_string(s.offsetFirst) + "-" + std::to_string(s.offsetLast);
}

const CandidateSweep* Baseline(const std::vector<CandidateSweep>& sweeps, const SweepSettings& settings) {
  if (settings.baseline.empty()) return nullptr;
  for (const CandidateSweep& s : sweeps) {
    if (s.name == settings.baseline) return &s;
  }
  return nullptr;
}

svg::Series SeriesOf(const CandidateSweep& sweep, const std::vector<LengthFigure>& figures,
                     const std::string& unit, bool& anyBand) {
  svg::Series series;
  series.name = sweep.failed ? sweep.name + " (failed)" : sweep.name;
  bool band = !figures.empty();
  for (const LengthFigure& f : figures) band = band && f.fromRounds;
  for (const LengthFigure& f : figures) {
    series.x.push_back(f.length);
    series.y.push_back(f.value.value);
    std::string tip =
        series.name + ", length " + std::to_string(f.length) + ": " + svg::ExactText(f.value.value) + unit;
    if (band) {
      series.low.push_back(f.value.low);
      series.high.push_back(f.value.high);
      tip += " [" + svg::ExactText(f.value.low) + ", " + svg::ExactText(f.value.high) + "]";
    }
    series.tips.push_back(std::move(tip));
  }
  anyBand = anyBand || band;
  return series;
}

}  // namespace

svg::LineChart SweepLengthChart(const std::vector<CandidateSweep>& sweeps, const SweepSettings& settings,
                                const std::string& machine, std::optional<double> floor,
                                const CandidateSweep* loadLimit) {
  svg::LineChart chart;
  chart.xLabel = "string length [bytes]";
  bool anyBand = false;
  if (const CandidateSweep* baseline = Baseline(sweeps, settings)) {
    for (const CandidateSweep& sweep : sweeps) {
      if (&sweep == baseline) continue;
      const std::vector<LengthFigure> ratios = RatioByLength(sweep, *baseline);
      if (!ratios.empty()) chart.series.push_back(SeriesOf(sweep, ratios, "×", anyBand));
    }
    if (loadLimit && !chart.series.empty()) {
      const std::vector<LengthFigure> ratios = RatioByLength(*loadLimit, *baseline);
      if (!ratios.empty()) chart.series.push_back(SeriesOf(*loadLimit, ratios, "×", anyBand));
    }
    if (!chart.series.empty()) {
      chart.titles = {"StrLen time per call relative to " + baseline->name +
                          " by string length (start offsets " + OffsetRange(settings) +
                          "; below 1 is faster)",
                      machine + "; " + Measured(settings)};
      chart.yLabel = "time per call / " + baseline->name;
      chart.yFromZero = false;
      chart.guides.push_back({1.0, baseline->name});
      chart.bandLegend =
          "line: median over the rounds of each round's geometric mean ratio over the offsets; band: its 95 "
          "% "
          "interval";
      return chart;
    }
  }
  chart.titles = {"StrLen time per call by string length (start offsets " + OffsetRange(settings) + ")",
                  machine + "; " + Measured(settings)};
  chart.yLabel = "time per call [ns]";
  chart.logWhenWide = true;
  for (const CandidateSweep& sweep : sweeps)
    chart.series.push_back(SeriesOf(sweep, TimeByLength(sweep), " ns", anyBand));
  if (loadLimit) chart.series.push_back(SeriesOf(*loadLimit, TimeByLength(*loadLimit), " ns", anyBand));
  chart.bandLegend =
      anyBand ? "line: median over the rounds of each round's median over the offsets; band: its 95 % "
                "interval"
              : "line: median over the offsets (one value per point: no interval)";
  if (floor && std::isfinite(*floor))
    chart.guides.push_back({*floor, "harness floor (a routine that returns at once)"});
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
  map.tips.assign(offsets.size(), std::vector<std::string>(lengths.size()));
  for (const SweepPoint& p : sweep.points) {
    const auto column = std::lower_bound(lengths.begin(), lengths.end(), p.length);
    const auto row = std::lower_bound(offsets.begin(), offsets.end(), p.offset);
    if (column == lengths.end() || *column != p.length || row == offsets.end() || *row != p.offset) continue;
    const auto r = static_cast<size_t>(row - offsets.begin()),
               c = static_cast<size_t>(column - lengths.begin());
    map.cells[r][c] = p.nsPerCall;
    std::string tip = "length " + std::to_string(p.length) + ", offset " + std::to_string(p.offset) + ": " +
                      svg::ExactText(p.nsPerCall) + " ns";
    if (p.HasInterval()) tip += " [" + svg::ExactText(p.low) + ", " + svg::ExactText(p.high) + "]";
    if (p.ratio) tip += ", " + svg::ExactText(p.ratio->value) + "× the baseline";
    map.tips[r][c] = std::move(tip);
  }
  return map;
}

std::vector<svg::HeatMap> SweepHeatMaps(const std::vector<CandidateSweep>& sweeps,
                                        const std::vector<SweepSettings>& grids, const std::string& machine) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const CandidateSweep& s : sweeps) {
    for (const SweepPoint& p : s.points) {
      if (std::isfinite(p.nsPerCall)) low = std::min(low, p.nsPerCall), high = std::max(high, p.nsPerCall);
    }
  }
  std::vector<svg::HeatMap> maps;
  for (size_t i = 0; i < sweeps.size() && i < grids.size(); ++i) {
    const CandidateSweep& s = sweeps[i];
    maps.push_back(SweepHeatMap(s, grids[i], machine));
    if (std::isfinite(low)) maps.back().scale = std::make_pair(low, high);
    if (sweeps.size() > 1) maps.back().valueLabel = "ns per call (one scale for all maps)";
  }
  return maps;
}

}  // namespace strlenbv
