// Heat maps: a grid of cells coloured by value, with a colour bar as the legend.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "report/svg_chart.h"
#include "report/svg_writer.h"

namespace strlenbv::svg {
namespace {

constexpr double kLeft = 70, kRight = 130, kBottom = 50;
constexpr double kMaxRowHeight = 18, kMinPlotHeight = 160, kMaxPlotHeight = 360;

struct Rgb {
  double r, g, b;
};

// Viridis at nine stops: its lightness rises evenly, so it reads in grey and for colour-blind readers.
constexpr Rgb kViridis[] = {{68, 1, 84},    {71, 44, 122}, {59, 81, 139},  {44, 113, 142}, {33, 144, 141},
                            {39, 173, 129}, {92, 200, 99}, {170, 220, 50}, {253, 231, 37}};

std::string Colour(double t) {
  t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0);
  const double position = t * (std::size(kViridis) - 1);
  const size_t i = std::min(static_cast<size_t>(position), std::size(kViridis) - 2);
  const double f = position - static_cast<double>(i);
  const Rgb& a = kViridis[i];
  const Rgb& b = kViridis[i + 1];
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(a.r + (b.r - a.r) * f)),
                static_cast<int>(std::lround(a.g + (b.g - a.g) * f)),
                static_cast<int>(std::lround(a.b + (b.b - a.b) * f)));
  return text;
}

}  // namespace

std::string Render(const HeatMap& chart, bool standalone) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const auto& row : chart.cells) {
    for (double v : row) {
      if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
    }
  }
  if (!std::isfinite(low)) low = 0, high = 1;
  if (chart.scale) low = chart.scale->first, high = chart.scale->second;
  const Ticks valueTicks = NiceTicks(low, high, 5);
  const double valueLow = valueTicks.values.front(), valueHigh = valueTicks.values.back();

  const size_t rows = chart.rows.size(), columns = chart.columns.size();
  const double plotTop = kTitleHeight + 10, plotRight = kChartWidth - kRight;
  const double plotHeight =
      std::clamp(kMaxRowHeight * static_cast<double>(rows), kMinPlotHeight, kMaxPlotHeight);
  const double plotBottom = plotTop + plotHeight;
  const double cellWidth = (plotRight - kLeft) / static_cast<double>(std::max<size_t>(columns, 1));
  const double cellHeight = plotHeight / static_cast<double>(std::max<size_t>(rows, 1));
  const double height = plotBottom + kBottom;

  SvgWriter out(kChartWidth, height, standalone);
  out.Titles(chart.titles);
  const Scale colour{valueLow, valueHigh, 0, 1};
  for (size_t r = 0; r < rows && r < chart.cells.size(); ++r) {
    for (size_t c = 0; c < columns && c < chart.cells[r].size(); ++c) {
      const double v = chart.cells[r][c];
      // Cells overlap by a fraction of a pixel, so that no seams show between them.
      const std::string fill =
          std::isfinite(v) ? "fill=\"" + Colour(colour(v)) + "\"" : std::string("class=\"chart-missing\"");
      const std::string tip = r < chart.tips.size() && c < chart.tips[r].size() && !chart.tips[r][c].empty()
                                  ? chart.tips[r][c]
                                  : (std::isfinite(v) ? ExactText(v) : std::string("not measured"));
      out.Raw("<rect x=\"" + Number(kLeft + cellWidth * static_cast<double>(c)) + "\" y=\"" +
              Number(plotTop + cellHeight * static_cast<double>(r)) + "\" width=\"" +
              Number(cellWidth + 0.4) + "\" height=\"" + Number(cellHeight + 0.4) + "\" " + fill +
              "><title>" + Escape(tip) + "</title></rect>\n");
    }
  }

  // Axis ticks at round axis values, placed at the centre of the cell that holds them.
  const auto axis = [&](const std::vector<double>& values, bool horizontal) {
    if (values.empty()) return;
    const Ticks ticks = NiceTicks(values.front(), values.back(), horizontal ? 8 : 6);
    const double cell = horizontal ? cellWidth : cellHeight;
    for (double t : ticks.values) {
      const auto it =
          std::find_if(values.begin(), values.end(), [&](double v) { return std::abs(v - t) < 1e-9; });
      if (it == values.end()) continue;
      const double at =
          (horizontal ? kLeft : plotTop) + cell * (static_cast<double>(it - values.begin()) + 0.5);
      if (horizontal) {
        out.Line(at, plotBottom, at, plotBottom + 5, "chart-axis");
        out.Text(at, plotBottom + 18, TickLabel(t, ticks.decimals),
                 "class=\"chart-text\" text-anchor=\"middle\"");
      } else {
        out.Line(kLeft - 5, at, kLeft, at, "chart-axis");
        out.Text(kLeft - 8, at + 4, TickLabel(t, ticks.decimals), "class=\"chart-text\" text-anchor=\"end\"");
      }
    }
  };
  axis(chart.columns, true);
  axis(chart.rows, false);
  out.AxisFrame(kLeft, plotTop, plotRight, plotBottom, chart.xLabel, chart.yLabel);

  // The colour bar: high values on top.
  const double barLeft = plotRight + 24, barWidth = 16;
  const int steps = 48;
  for (int i = 0; i < steps; ++i) {
    const double t = (i + 0.5) / steps;
    out.Rect(barLeft, plotBottom - plotHeight * (i + 1) / steps, barWidth, plotHeight / steps + 0.4,
             "fill=\"" + Colour(t) + "\"");
  }
  const Scale barScale{valueLow, valueHigh, plotBottom, plotTop};
  for (double v : valueTicks.values) {
    out.Line(barLeft + barWidth, barScale(v), barLeft + barWidth + 4, barScale(v), "chart-axis");
    out.Text(barLeft + barWidth + 7, barScale(v) + 4, TickLabel(v, valueTicks.decimals),
             "class=\"chart-text\"");
  }
  out.Text(barLeft, plotTop - 8, chart.valueLabel, "class=\"chart-text\"");
  return out.Finish();
}

}  // namespace strlenbv::svg
