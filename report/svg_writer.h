// The pieces every chart is drawn with: the document frame, titles, axes and number texts.
#pragma once

#include <string>

#include "report/svg_chart.h"

namespace strlenbv::svg {

// Appends SVG text to a string; coordinates are written with one decimal.
class SvgWriter {
 public:
  SvgWriter(double width, double height, bool standalone);
  std::string Finish();  // closes the root element and returns the text

  void Raw(const std::string& text) { out_ += text; }
  void Rect(double x, double y, double w, double h, const std::string& attributes);
  void Line(double x1, double y1, double x2, double y2, const std::string& cssClass);
  // `anchor`: start, middle or end; `tooltip` becomes a <title> child when set.
  void Text(double x, double y, const std::string& text, const std::string& attributes,
            const std::string& tooltip = {});
  void Titles(const svg::Titles& titles);
  // The left and bottom axis lines of a plot area and the axes' labels, the y label turned upright.
  void AxisFrame(double left, double top, double right, double bottom, const std::string& xLabel,
                 const std::string& yLabel);

  double width() const { return width_; }

 private:
  std::string out_;
  double width_;
};

std::string Number(double value);  // "12.5", for coordinates and attribute values

// Maps a data interval onto a pixel interval (reversed when `toHigh` < `toLow`).
struct Scale {
  double fromLow, fromHigh, toLow, toHigh;
  double operator()(double v) const {
    const double span = fromHigh - fromLow;
    return span == 0 ? toLow : toLow + (v - fromLow) * (toHigh - toLow) / span;
  }
};

constexpr double kChartWidth = 960;  // every chart, so that a page of them lines up
constexpr double kTitleHeight = 58;  // the title, the subtitle and a gap
constexpr int kLabelChars = 30;      // longer names are cut, with the whole name as a tooltip

std::string ShortLabel(const std::string& label);

}  // namespace strlenbv::svg
