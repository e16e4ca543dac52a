// The fixed colours of the edit boxes and the report panel: the same under any desktop theme, so
// that their text stays readable on the traffic-light colours and on the info-tip yellow.
#pragma once

#include <QColor>
#include <QPalette>

#include "app/controls.h"

namespace strlenbv {

QColor EditBackground(EditColour colour);
// Text on every edit colour is black.
inline QColor EditText() {
  return Qt::black;
}
// `palette` with the base and text of `colour` in every colour group.
QPalette FixedEditPalette(QPalette palette, EditColour colour);

}  // namespace strlenbv
