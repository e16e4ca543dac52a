/*
 * Gives the edit colours fixed backgrounds and builds palettes that pair them with the common text
 * colour.
 */
#include "app/gui/edit_colours.h"

namespace strlenbv {

QColor EditBackground(EditColour colour) {
  switch (colour) {
    case EditColour::Normal:
      return Qt::white;
    case EditColour::InfoTip:
      return QColor(0xff, 0xff, 0xe1);
    case EditColour::Green:
      return QColor(0x00, 0xc0, 0x00);  // light enough for black text
    case EditColour::Yellow:
      return QColor(0xff, 0xff, 0x00);
    case EditColour::Red:
      return QColor(0xff, 0x00, 0x00);
  }
  // Reached only by a value that no case lists.
  return Qt::white;
}

QPalette FixedEditPalette(QPalette palette, EditColour colour) {
  // Qt picks the group by the widget's state; setting all three keeps the colours when the window
  // loses focus.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, EditBackground(colour));
    palette.setColor(group, QPalette::Text, EditText());
  }
  return palette;
}

}  // namespace strlenbv
