// Horizontal bar charts, one bar per row, each bar a stack of parts.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "report/svg_chart.h"
#include "report/svg_writer.h"

namespace strlenbv::svg {
namespace {

constexpr double kLabelWidth = 230, kRight = 110, kRow = 15, kBarHeight = 11;
constexpr double kLegendHeight = 24, kAxisHeight = 24;

double Total(const Bar& bar) {
  return std::accumulate(bar.parts.begin(), bar.parts.end(), 0.0);
}

}  // namespace

std::string Render(const BarChart& chart, bool standalone) {
  double high = 0;
  for (const Bar& bar : chart.bars) {
    high = std::max(high, Total(bar));
    if (std::isfinite(bar.high)) high = std::max(high, bar.high);
  }
  for (const Guide& g : chart.guides) high = std::max(high, g.y);
  const Ticks ticks = NiceTicks(0, high, 6);
  const double plotLeft = kLabelWidth, plotRight = kChartWidth - kRight;
  const double legendTop = kTitleHeight;
  const double plotTop = legendTop + kLegendHeight + kAxisHeight;
  const double plotBottom = plotTop + kRow * static_cast<double>(chart.bars.size()) + 4;
  const double height = plotBottom + kAxisHeight + 28 + (chart.note.empty() ? 0 : 18);
  const Scale sx{ticks.values.front(), ticks.values.back(), plotLeft, plotRight};
  const auto& palette = SeriesPalette();

  SvgWriter out(kChartWidth, height, standalone);
  out.Titles(chart.titles);
  double legendX = 16;
  const auto legendEntry = [&](const std::string& colour, const std::string& text) {
    out.Rect(legendX, legendTop + 6, 12, 12, "fill=\"" + colour + "\"");
    out.Text(legendX + 17, legendTop + 16, text, "class=\"chart-text\"");
    legendX += 34 + 7.0 * static_cast<double>(text.size());
  };
  for (size_t p = 0; p < chart.partNames.size(); ++p)
    legendEntry(palette[p % palette.size()], chart.partNames[p]);
  for (const auto& [colour, text] : chart.extraLegend) legendEntry(colour, text);

  for (double v : ticks.values) {
    out.Line(sx(v), plotTop - 4, sx(v), plotBottom, "chart-grid");
    for (double y : {plotTop - 8, plotBottom + 16}) {
      out.Text(sx(v), y, TickLabel(v, ticks.decimals), "class=\"chart-text\" text-anchor=\"middle\"");
    }
  }
  out.Text((plotLeft + plotRight) / 2, plotBottom + 36, chart.xLabel,
           "class=\"chart-text\" text-anchor=\"middle\"");
  if (!chart.note.empty())
    out.Text((plotLeft + plotRight) / 2, plotBottom + 54, chart.note,
             "class=\"chart-muted\" text-anchor=\"middle\"");

  for (size_t i = 0; i < chart.bars.size(); ++i) {
    const Bar& bar = chart.bars[i];
    const double y = plotTop + 2 + kRow * static_cast<double>(i);
    out.Text(plotLeft - 6, y + kBarHeight - 1, ShortLabel(bar.label),
             "class=\"chart-text\" font-size=\"11\" text-anchor=\"end\"", bar.label);
    double x = 0;
    for (size_t p = 0; p < bar.parts.size(); ++p) {
      const std::string colour = bar.colour.empty() ? palette[p % palette.size()] : bar.colour;
      const std::string name = p < chart.partNames.size() ? chart.partNames[p] + " " : std::string();
      const std::string tip = !bar.tip.empty() ? bar.tip : bar.label + ": " + name + ExactText(bar.parts[p]);
      out.Raw("<rect x=\"" + Number(sx(x)) + "\" y=\"" + Number(y) + "\" width=\"" +
              Number(sx(x + bar.parts[p]) - sx(x)) + "\" height=\"" + Number(kBarHeight) + "\" fill=\"" +
              colour + "\"><title>" + Escape(tip) + "</title></rect>\n");
      x += bar.parts[p];
    }
    double noteAt = x;
    if (std::isfinite(bar.low) && std::isfinite(bar.high)) {
      const double middle = y + kBarHeight / 2;
      out.Raw("<path d=\"M" + Number(sx(bar.low)) + " " + Number(middle) + "H" + Number(sx(bar.high)) + "M" +
              Number(sx(bar.low)) + " " + Number(y + 1) + "V" + Number(y + kBarHeight - 1) + "M" +
              Number(sx(bar.high)) + " " + Number(y + 1) + "V" + Number(y + kBarHeight - 1) +
              "\" class=\"chart-axis\" fill=\"none\" stroke-width=\"1.2\"><title>" +
              Escape("interval [" + ExactText(bar.low) + ", " + ExactText(bar.high) + "]") +
              "</title></path>\n");
      noteAt = std::max(noteAt, bar.high);
    }
    out.Text(sx(noteAt) + 5, y + kBarHeight - 1, bar.note, "class=\"chart-text\" font-size=\"11\"");
  }
  out.Line(plotLeft, plotTop - 4, plotLeft, plotBottom, "chart-axis");
  for (const Guide& g : chart.guides) {
    out.Raw("<line x1=\"" + Number(sx(g.y)) + "\" y1=\"" + Number(plotTop - 4) + "\" x2=\"" +
            Number(sx(g.y)) + "\" y2=\"" + Number(plotBottom) +
            "\" class=\"chart-axis\" stroke-dasharray=\"5 4\"><title>" +
            Escape(g.label + ": " + ExactText(g.y)) + "</title></line>\n");
    out.Text(sx(g.y) + 4, plotTop + 8, g.label, "class=\"chart-muted\" font-size=\"11\"");
  }
  return out.Finish();
}

}  // namespace strlenbv::svg
