#include "app/gui/window_font.h"

#include <QFontMetricsF>
#include <iterator>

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
  // Wide faces such as DejaVu Sans put "StrLen_QVR_IA32_10_b" just past the first stop at 8 points;
  // their condensed face keeps the size and the look.
  const size_t step = NarrowingThatFits(names, std::size(kStretches), NameRoom(dotsPerInch),
                                        [&](size_t at, const std::string& name) {
                                          QFont narrowed = font;
                                          narrowed.setStretch(kStretches[at]);
                                          return Width(narrowed, name);
                                        });
  font.setStretch(kStretches[step]);
  return font;
}

}  // namespace strlenbv
