// The fixed colours of the edit boxes and the report panel, in the palette Qt paints them with.
#pragma once

#include <QPalette>

#include "app/controls.h"

namespace strlenbv {

// `palette` with the base and text of `colour` in every colour group.
QPalette FixedEditPalette(QPalette palette, EditColour colour);

}  // namespace strlenbv
