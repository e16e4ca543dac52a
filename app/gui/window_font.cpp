#include "app/gui/window_font.h"

#include <QFontMetricsF>

namespace strlenbv {
namespace {

double WidestName(const QFont& font, const std::vector<std::string>& names) {
  const QFontMetricsF metrics(font);
  double widest = 0;
  for (const std::string& name : names) {
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(name)));
  }
  return widest;
}

}  // namespace

QFont DesignedWindowFont(const QFont& desktop, const std::vector<std::string>& names, double dotsPerInch) {
  QFont font = desktop;
  font.setPointSizeF(8);
  const double room = kFirstReportTabStopPt * dotsPerInch / 72 - kNameClearancePx;
  // Wide faces such as DejaVu Sans put "StrLen_QVR_IA32_10_b" just past the first stop at 8 points;
  // their condensed face keeps the size and the look.
  for (int stretch : {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed}) {
    font.setStretch(stretch);
    if (WidestName(font, names) <= room) return font;
  }
  // No narrower face: a smaller size keeps the columns apart.
  while (font.pointSizeF() > 6 && WidestName(font, names) > room) font.setPointSizeF(font.pointSizeF() - 0.5);
  return font;
}

}  // namespace strlenbv
