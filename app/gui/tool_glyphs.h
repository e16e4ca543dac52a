// The glyphs of the toolbar's Save, Print and About buttons and of the Close button, drawn at 16 x 16
// pixels for the palette they stand on: the outline is dark on a light button face and light on a dark
// one, so that each glyph's shape shows under any theme. The disabled image comes from the style.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

namespace strlenbv {

QIcon SaveGlyph(const QPalette& palette);
QIcon PrintGlyph(const QPalette& palette);
QIcon AboutGlyph(const QPalette& palette);
QIcon CloseGlyph(const QPalette& palette);

// The contrast ratio of two colours as the accessibility guidelines define it: 1 (equal) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace strlenbv
