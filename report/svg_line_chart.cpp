// Line charts: one line per series over a shared x axis, with an optional band per series, a marker
// with its exact value at each point, guide lines, and a log-scale y axis for values that span widely.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "report/svg_chart.h"
#include "report/svg_writer.h"

namespace strlenbv::svg {
namespace {

constexpr double kPlotHeight = 400;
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

std::string Tip(const Series& s, size_t k) {
  if (k < s.tips.size() && !s.tips[k].empty()) return s.tips[k];
  std::string tip = s.name + ", " + ExactText(s.x[k]) + ": " + ExactText(s.y[k]);
  if (k < s.low.size() && k < s.high.size())
    tip += " [" + ExactText(s.low[k]) + ", " + ExactText(s.high[k]) + "]";
  return tip;
}

// A chart of one x value: a bar per series, its band as a whisker.
BarChart AsBars(const LineChart& chart) {
  BarChart bars;
  bars.titles = chart.titles;
  for (const Series& s : chart.series) {
    if (s.x.empty()) continue;
    const double x = s.x[0];
    bars.titles.title += " at " + chart.xLabel.substr(0, chart.xLabel.find(" [")) + " " +
                         (std::floor(x) == x ? TickLabel(x, 0) : ExactText(x));
    break;
  }
  bars.xLabel = chart.yLabel;
  bars.guides = chart.guides;
  bars.note = chart.bandLegend;
  const auto& palette = SeriesPalette();
  for (size_t i = 0; i < chart.series.size(); ++i) {
    const Series& s = chart.series[i];
    Bar bar{s.name, {}, "", palette[i % palette.size()]};
    if (!s.y.empty() && std::isfinite(s.y[0])) {
      bar.parts = {s.y[0]};
      bar.note = ExactText(s.y[0]);
      if (!s.low.empty() && !s.high.empty()) bar.low = s.low[0], bar.high = s.high[0];
      bar.tip = Tip(s, 0);
    }
    bars.bars.push_back(std::move(bar));
  }
  return bars;
}

}  // namespace

std::string Render(const LineChart& chart, bool standalone) {
  std::set<double> xs;
  double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow;
  double yLow = std::numeric_limits<double>::infinity(), yHigh = -yLow, yPositive = yLow;
  const auto takeY = [&](double y) {
    if (!std::isfinite(y)) return;
    yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
    if (y > 0) yPositive = std::min(yPositive, y);
  };
  for (const Series& s : chart.series) {
    for (double x : s.x) xLow = std::min(xLow, x), xHigh = std::max(xHigh, x), xs.insert(x);
    for (const auto* values : {&s.y, &s.low, &s.high})
      for (double y : *values) takeY(y);
  }
  if (xs.size() == 1) return Render(AsBars(chart), standalone);
  for (const Guide& g : chart.guides) takeY(g.y);
  if (!std::isfinite(xLow)) xLow = 0, xHigh = 1;
  if (!std::isfinite(yHigh)) yLow = 0, yHigh = 1;
  const bool log = chart.logWhenWide && std::isfinite(yPositive) && yHigh / yPositive > kLogSpan;
  const Ticks xTicks = NiceTicks(xLow, xHigh, 8);
  const Ticks yTicks =
      log ? LogTicks(yPositive, yHigh) : NiceTicks(chart.yFromZero ? std::min(0.0, yLow) : yLow, yHigh, 6);

  const double legendHeight = kLegendRow * static_cast<double>(chart.series.size()) + 24;
  const double plotTop = kTitleHeight + 10;
  const double bandRow = chart.bandLegend.empty() ? 0 : 18;
  // The plot keeps its height; a long legend runs on below it.
  const double height = plotTop + std::max(kPlotHeight + kBottom + bandRow, legendHeight);
  const double plotBottom = plotTop + kPlotHeight, plotRight = kChartWidth - kRight;
  // The x axis spans the data exactly: a length range ends where the sweep ended.
  const Scale sx{xLow, xHigh, kLeft, plotRight};
  const double yFirst = yTicks.values.front(), yLast = yTicks.values.back();
  const std::function<double(double)> sy = [&](double v) {
    if (!log) return Scale{yFirst, yLast, plotBottom, plotTop}(v);
    // Values at or below 0 have no place on a log axis: they sit on its floor.
    const double at = v > 0 ? std::log10(v) : std::log10(yFirst);
    return Scale{std::log10(yFirst), std::log10(yLast), plotBottom,
                 plotTop}(std::max(at, std::log10(yFirst)));
  };

  SvgWriter out(kChartWidth, height, standalone);
  out.Titles(chart.titles);
  for (double v : yTicks.values) {
    out.Line(kLeft, sy(v), plotRight, sy(v), "chart-grid");
    out.Text(kLeft - 6, sy(v) + 4, TickLabel(v, log ? std::max(0, yTicks.decimals) : yTicks.decimals),
             "class=\"chart-text\" text-anchor=\"end\"");
  }
  for (double v : xTicks.values) {
    if (v < xLow - 1e-9 || v > xHigh + 1e-9) continue;
    out.Line(sx(v), plotBottom, sx(v), plotBottom + 5, "chart-axis");
    out.Text(sx(v), plotBottom + 18, TickLabel(v, xTicks.decimals),
             "class=\"chart-text\" text-anchor=\"middle\"");
  }
  out.AxisFrame(kLeft, plotTop, plotRight, plotBottom, chart.xLabel,
                log ? chart.yLabel + " (log scale)" : chart.yLabel);
  if (!chart.bandLegend.empty())
    out.Text((kLeft + plotRight) / 2, plotBottom + 56, chart.bandLegend,
             "class=\"chart-muted\" text-anchor=\"middle\"");
  for (const Guide& g : chart.guides) {
    out.Raw("<line x1=\"" + Number(kLeft) + "\" y1=\"" + Number(sy(g.y)) + "\" x2=\"" + Number(plotRight) +
            "\" y2=\"" + Number(sy(g.y)) + "\" class=\"chart-axis\" stroke-dasharray=\"5 4\"><title>" +
            Escape(g.label + ": " + ExactText(g.y)) + "</title></line>\n");
    out.Text(kLeft + 6, sy(g.y) - 5, g.label, "class=\"chart-muted\" font-size=\"11\"");
  }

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
    for (size_t k = 0; k < s.x.size() && k < s.y.size(); ++k) {
      out.Raw("<circle cx=\"" + Number(sx(s.x[k])) + "\" cy=\"" + Number(sy(s.y[k])) + "\" r=\"2\" fill=\"" +
              colour + "\"><title>" + Escape(Tip(s, k)) + "</title></circle>\n");
    }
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
