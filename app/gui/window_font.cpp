#include "app/gui/window_font.h"

#include <QFontMetricsF>
#include <algorithm>

namespace strlenbv {
namespace {

constexpr int kStretches[] = {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed};

double Width(const QFont& font, const std::string& name) {
  return QFontMetricsF(font).horizontalAdvance(QString::fromStdString(name));
}

}  // namespace

QFont DesignedWindowFont(const QFont& desktop, const std::vector<std::string>& names, double dotsPerInch) {
  QFont font = desktop;
  font.setPointSizeF(8);
  const double room = kFirstReportTabStopPt * dotsPerInch / 72 - kNameClearancePx;
  QFont narrowest = font;
  narrowest.setStretch(kStretches[std::size(kStretches) - 1]);
  std::vector<std::string> fitting;
  for (const std::string& name : names) {
    if (Width(narrowest, name) <= room) fitting.push_back(name);
  }
  // Wide faces such as DejaVu Sans put "StrLen_QVR_IA32_10_b" just past the first stop at 8 points;
  // their condensed face keeps the size and the look.
  for (int stretch : kStretches) {
    font.setStretch(stretch);
    if (std::all_of(fitting.begin(), fitting.end(),
                    [&](const std::string& name) { return Width(font, name) <= room; }))
      return font;
  }
  return font;
}

}  // namespace strlenbv
