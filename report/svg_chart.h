// Charts as SVG text: line charts with bands, heat maps and horizontal bar charts.
//
// Every element carries a class (chart-bg, chart-fg, chart-grid, chart-muted) for its neutral colours;
// a standalone chart has its own light style sheet, and a chart inlined in a page takes the page's, so
// that the page can give it dark colours. Data colours are fixed and colour-blind safe.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace strlenbv::svg {

// Okabe and Ito's palette, without its black: distinct for the common colour-vision deficiencies.
const std::vector<std::string>& SeriesPalette();
// The spreads' traffic-light colours in colour-blind safe shades.
constexpr const char* kGreen = "#009E73";
constexpr const char* kYellow = "#F0E442";
constexpr const char* kRed = "#D55E00";

struct Titles {
  std::string title;     // what was measured
  std::string subtitle;  // on which machine, with which settings
};

struct Series {
  std::string name;
  std::vector<double> x, y;
  std::vector<double> low, high;  // a band around the line; empty for none
  std::vector<std::string> tips;  // the <title> of each point: its exact value; empty for "x: y"
};

// A horizontal line across the plot at `y`, labelled: a reference such as 1.0 or a floor.
struct Guide {
  double y = 0;
  std::string label;
};

struct LineChart {
  Titles titles;
  std::string xLabel, yLabel;  // with their units: "string length [bytes]"
  std::vector<Series> series;
  std::string bandLegend;  // what the bands show, written under the series legend
  std::vector<Guide> guides;
  // The y axis starts at 0; otherwise it spans the values and the guides.
  bool yFromZero = true;
  // A logarithmic y axis when the positive values span more than kLogSpan times.
  bool logWhenWide = false;
};
constexpr double kLogSpan = 10;

// Rows from top to bottom, columns from left to right; a NaN cell is drawn as missing.
struct HeatMap {
  Titles titles;
  std::string xLabel, yLabel, valueLabel;
  std::vector<double> columns, rows;               // the axis value of each column and row
  std::vector<std::vector<double>> cells;          // cells[row][column]
  std::vector<std::vector<std::string>> tips;      // each cell's <title>; missing ones show the value
  std::optional<std::pair<double, double>> scale;  // the colour scale's ends; default: the cells' range
};

struct Bar {
  std::string label;
  std::vector<double> parts;  // stacked left to right in the chart's part colours
  std::string note;           // written after the bar: "278", "Failed"
  std::string colour;         // overrides the part colours when set (one-part bars)
  // An interval drawn as a whisker over the bar's end; NaN for none.
  double low = std::numeric_limits<double>::quiet_NaN(), high = std::numeric_limits<double>::quiet_NaN();
  std::string tip{};  // the bar's <title>; empty for the label and the parts' values
};

struct BarChart {
  Titles titles;
  std::string xLabel;
  std::vector<std::string> partNames;                            // the legend; one colour per part
  std::vector<Bar> bars;                                         // top to bottom
  std::vector<std::pair<std::string, std::string>> extraLegend;  // (colour, text) pairs for bar colours
  std::vector<Guide> guides;                                     // drawn as vertical lines
  std::string note;                                              // a line under the axis label
};

// `standalone`: an SVG document with its own style sheet and background; otherwise an <svg> element for
// inlining into a page whose style sheet defines the classes.
// A line chart whose series have one x value each (a sweep of one length) is drawn as bars.
std::string Render(const LineChart& chart, bool standalone);
std::string Render(const HeatMap& chart, bool standalone);
std::string Render(const BarChart& chart, bool standalone);

// Text made safe for XML character data and attribute values.
std::string Escape(const std::string& text);

// Tick values for an axis over [low, high]: about `count` round steps (1, 2 or 5 times a power of ten)
// that cover the range; the labels show as many decimals as the step needs.
struct Ticks {
  double first = 0, step = 1;
  std::vector<double> values;
  int decimals = 0;
};
Ticks NiceTicks(double low, double high, int count);
std::string TickLabel(double value, int decimals);
// Ticks at 1, 2 and 5 times the powers of ten that cover [low, high] (both above 0), for a log axis.
Ticks LogTicks(double low, double high);
// A value in full for a <title>: "19.842", "0.9312", "1.25e-05".
std::string ExactText(double value);

}  // namespace strlenbv::svg
