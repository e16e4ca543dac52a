// The windows' font: the desktop's sans-serif at 8 points, narrowed where the widest display name
// would not end before the report panel's first tab stop.
#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "app/window/window_font_fit.h"

namespace strlenbv {

// `desktop` is the desktop's general font; `names` the display names the report may show. The size
// stays 8 points: a name too long for every face of the font (a user's own routine) is left out of
// the choice, and the radio list elides it.
QFont DesignedWindowFont(const QFont& desktop, const std::vector<std::string>& names, double dotsPerInch);

}  // namespace strlenbv
