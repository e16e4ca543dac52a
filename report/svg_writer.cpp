#include "report/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/display_text.h"

namespace strlenbv::svg {
namespace {

// Light colours for a chart on its own; a page that inlines charts defines these classes itself.
constexpr const char* kStandaloneStyle =
    "<style>"
    ".chart-bg{fill:#ffffff}"
    ".chart-text{fill:#1a1a1a}"
    ".chart-muted{fill:#555555}"
    ".chart-axis{stroke:#1a1a1a}"
    ".chart-grid{stroke:#d9d9d9}"
    ".chart-missing{fill:#eeeeee}"
    "</style>";

}  // namespace

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::isfinite(value) ? value : 0.0);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s == "-0" ? "0" : s;
}

std::string Escape(const std::string& text) {
  std::string out;
  // Well-formed UTF-8 that XML allows, and nothing that reorders or hides what follows.
  for (char c : DisplayText(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ShortLabel(const std::string& label) {
  return CutText(label, static_cast<size_t>(kLabelChars));
}

SvgWriter::SvgWriter(double width, double height, bool standalone) : width_(width) {
  if (standalone) out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Inside an HTML page the parser puts <svg> in its namespace itself.
  out_ += standalone ? "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" : "<svg width=\"";
  out_ += Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " +
          Number(height) +
          "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" font-size=\"12\" role=\"img\">\n";
  if (standalone) out_ += kStandaloneStyle + std::string("\n");
  Rect(0, 0, width, height, "class=\"chart-bg\"");
}

std::string SvgWriter::Finish() {
  out_ += "</svg>\n";
  return std::move(out_);
}

void SvgWriter::Rect(double x, double y, double w, double h, const std::string& attributes) {
  out_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(w) + "\" height=\"" +
          Number(h) + "\" " + attributes + "/>\n";
}

void SvgWriter::Line(double x1, double y1, double x2, double y2, const std::string& cssClass) {
  out_ += "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" +
          Number(y2) + "\" class=\"" + cssClass + "\"/>\n";
}

void SvgWriter::Text(double x, double y, const std::string& text, const std::string& attributes,
                     const std::string& tooltip) {
  out_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" " + attributes + ">";
  if (!tooltip.empty()) out_ += "<title>" + Escape(tooltip) + "</title>";
  out_ += Escape(text) + "</text>\n";
}

void SvgWriter::Titles(const svg::Titles& titles) {
  Text(16, 24, titles.title, "class=\"chart-text\" font-size=\"16\" font-weight=\"bold\"");
  Text(16, 44, titles.subtitle, "class=\"chart-muted\" font-size=\"12\"");
}

void SvgWriter::AxisFrame(double left, double top, double right, double bottom, const std::string& xLabel,
                          const std::string& yLabel) {
  Line(left, top, left, bottom, "chart-axis");
  Line(left, bottom, right, bottom, "chart-axis");
  Text((left + right) / 2, bottom + 38, xLabel, "class=\"chart-text\" text-anchor=\"middle\"");
  const std::string middle = Number((top + bottom) / 2);
  Text(18, (top + bottom) / 2, yLabel,
       "class=\"chart-text\" text-anchor=\"middle\" transform=\"rotate(-90 18 " + middle + ")\"");
}

Ticks NiceTicks(double low, double high, int count) {
  Ticks ticks;
  if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0;
  if (high <= low) high = low + 1;
  const double raw = (high - low) / std::max(count, 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * magnitude;
    if (step >= raw) break;
  }
  ticks.step = step;
  // A low end that lies on a tick up to rounding starts there.
  ticks.first = std::floor(low / step + 1e-9) * step;
  // Decimals enough to tell neighbouring ticks apart.
  ticks.decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // Counted steps, not summed ones, so that rounding errors cannot add or drop a tick.
  for (int i = 0; i < 1000; ++i) {
    const double v = ticks.first + step * i;
    ticks.values.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    if (v >= high - step * 1e-9) break;
  }
  return ticks;
}

std::string TickLabel(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::string(text) == "-0" ? "0" : text;
}

Ticks LogTicks(double low, double high) {
  Ticks ticks;
  if (!(low > 0) || !std::isfinite(low) || !std::isfinite(high) || high <= low) {
    low = 1, high = 10;
  }
  int power = static_cast<int>(std::floor(std::log10(low) + 1e-9));
  // From the 1, 2 or 5 step at or below `low` to the one at or above `high`.
  const double steps[] = {1, 2, 5};
  double first = std::pow(10.0, power);
  for (double m : steps) {
    if (m * std::pow(10.0, power) <= low * (1 + 1e-9)) first = m * std::pow(10.0, power);
  }
  for (int i = 0; i < 200; ++i, ++power) {
    for (double m : steps) {
      const double v = m * std::pow(10.0, power);
      if (v < first * (1 - 1e-9)) continue;
      ticks.values.push_back(v);
      if (v >= high * (1 - 1e-9)) {
        i = 200;
        break;
      }
    }
  }
  ticks.first = ticks.values.front();
  ticks.step = 0;
  ticks.decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(ticks.first) - 1e-9)));
  return ticks;
}

std::string ExactText(double value) {
  char text[40];
  if (!std::isfinite(value)) return "–";
  const double magnitude = std::fabs(value);
  if (magnitude != 0 && (magnitude < 1e-3 || magnitude >= 1e9)) {
    std::snprintf(text, sizeof text, "%.4g", value);
  } else {
    // Four significant digits at least, three decimals at least for values from 1.
    const int decimals =
        magnitude >= 1 || magnitude == 0 ? 3 : 3 - static_cast<int>(std::floor(std::log10(magnitude)));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  return text;
}

const std::vector<std::string>& SeriesPalette() {
  static const std::vector<std::string> palette = {"#0072B2", "#E69F00", "#009E73", "#CC79A7",
                                                   "#56B4E9", "#D55E00", "#F0E442", "#999999"};
  return palette;
}

}  // namespace strlenbv::svg
