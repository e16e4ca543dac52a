/*
 * Overrides the base and text colours in the active, inactive and disabled groups, so that an edit
 * box looks the same without focus or when disabled.
 */
#include "app/gui/edit_colours.h"

#include <QColor>

#include "app/window/window_presenter.h"

namespace strlenbv {
namespace {

QColor ColourOf(Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

}  // namespace

QPalette FixedEditPalette(QPalette palette, EditColour colour) {
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, ColourOf(EditBackground(colour)));
    palette.setColor(group, QPalette::Text, ColourOf(kEditText));
  }
  return palette;
}

}  // namespace strlenbv
