// Line charts: one line per series over a shared x axis, with an optional band per series.
#include <algorithm>
#include <cmath>
#include <limits>

#include "report/svg_chart.h"
#include "report/svg_writer.h"

namespace strlenbv::svg {
namespace {

constexpr double kWidth = 960, kPlotHeight = 400;
constexpr double kLeft = 70, kRight = 230, kBottom = 50;
constexpr double kLegendRow = 16;
// Past the palette's eight colours, lines tell themselves apart by their dashes as well.
const char* const kDashes[] = {"", "6 3", "2 2", "8 3 2 3"};

std::string SeriesStyle(size_t i) {
  const auto& palette = SeriesPalette();
  std::string style = "stroke=\"" + palette[i % palette.size()] + "\"";
  const char* dash = kDashes[(i / palette.size()) % std::size(kDashes)];
  if (*dash) style += " stroke-dasharray=\"" + std::string(dash) + "\"";
  return style;
}

}  // namespace

std::string Render(const LineChart& chart, bool standalone) {
  double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow, yHigh = 0;
  for (const Series& s : chart.series) {
    for (double x : s.x) xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
    for (const auto* values : {&s.y, &s.high}) {
      for (double y : *values) {
        if (std::isfinite(y)) yHigh = std::max(yHigh, y);
      }
    }
  }
  if (!std::isfinite(xLow)) xLow = 0, xHigh = 1;
  const Ticks xTicks = NiceTicks(xLow, xHigh, 8);
  const Ticks yTicks = NiceTicks(0, yHigh, 6);

  const double legendHeight = kLegendRow * static_cast<double>(chart.series.size()) + 24;
  const double plotTop = kTitleHeight + 10;
  // The plot keeps its height; a long legend runs on below it.
  const double height = plotTop + std::max(kPlotHeight + kBottom, legendHeight);
  const double plotBottom = plotTop + kPlotHeight, plotRight = kWidth - kRight;
  // The x axis spans the data exactly: a length range ends where the sweep ended.
  const Scale sx{xLow, xHigh, kLeft, plotRight};
  const Scale sy{yTicks.values.front(), yTicks.values.back(), plotBottom, plotTop};

  SvgWriter out(kWidth, height, standalone);
  out.Titles(chart.titles);
  for (double v : yTicks.values) {
    out.Line(kLeft, sy(v), plotRight, sy(v), "chart-grid");
    out.Text(kLeft - 6, sy(v) + 4, TickLabel(v, yTicks.decimals), "class=\"chart-text\" text-anchor=\"end\"");
  }
  for (double v : xTicks.values) {
    if (v < xLow - 1e-9 || v > xHigh + 1e-9) continue;
    out.Line(sx(v), plotBottom, sx(v), plotBottom + 5, "chart-axis");
    out.Text(sx(v), plotBottom + 18, TickLabel(v, xTicks.decimals),
             "class=\"chart-text\" text-anchor=\"middle\"");
  }
  out.AxisFrame(kLeft, plotTop, plotRight, plotBottom, chart.xLabel, chart.yLabel);

  const auto& palette = SeriesPalette();
  for (size_t i = 0; i < chart.series.size(); ++i) {
    const Series& s = chart.series[i];
    const std::string colour = palette[i % palette.size()];
    out.Raw("<g><title>" + Escape(s.name) + "</title>\n");
    if (!s.low.empty() && s.low.size() == s.x.size() && s.high.size() == s.x.size()) {
      std::string points;
      for (size_t k = 0; k < s.x.size(); ++k)
        points += Number(sx(s.x[k])) + "," + Number(sy(s.high[k])) + " ";
      for (size_t k = s.x.size(); k-- > 0;) points += Number(sx(s.x[k])) + "," + Number(sy(s.low[k])) + " ";
      out.Raw("<polygon points=\"" + points + "\" fill=\"" + colour +
              "\" fill-opacity=\"0.2\" stroke=\"none\"/>\n");
    }
    std::string points;
    for (size_t k = 0; k < s.x.size() && k < s.y.size(); ++k) {
      points += Number(sx(s.x[k])) + "," + Number(sy(s.y[k])) + " ";
    }
    out.Raw("<polyline points=\"" + points + "\" fill=\"none\" stroke-width=\"1.8\" " + SeriesStyle(i) +
            "/>\n");
    out.Raw("</g>\n");

    const double y = plotTop + 12 + kLegendRow * static_cast<double>(i);
    out.Raw("<line x1=\"" + Number(plotRight + 16) + "\" y1=\"" + Number(y - 4) + "\" x2=\"" +
            Number(plotRight + 40) + "\" y2=\"" + Number(y - 4) + "\" stroke-width=\"3\" " + SeriesStyle(i) +
            "/>\n");
    out.Text(plotRight + 46, y, ShortLabel(s.name), "class=\"chart-text\"", s.name);
  }
  return out.Finish();
}

}  // namespace strlenbv::svg
