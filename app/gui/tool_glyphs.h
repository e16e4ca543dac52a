// The glyphs of the toolbar's Save, Print and About buttons, drawn at 16 x 16 pixels; the disabled
// image comes from the style.
#pragma once

#include <QIcon>

namespace strlenbv {

QIcon SaveGlyph();
QIcon PrintGlyph();
QIcon AboutGlyph();

}  // namespace strlenbv
