// The window's font, for every view: it keeps its designed size and narrows where the widest name of
// the candidate list would not end before the report panel's first tab stop.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace strlenbv {

// The report panel's first tab stop in points, as start-up sets it; the font is chosen before that.
inline constexpr double kFirstReportTabStopPt = 95;
// The least room a name leaves before the first tab stop, in pixels.
inline constexpr double kNameClearancePx = 4;

// The room a name has before the first tab stop, in pixels at `dotsPerInch`.
double NameRoom(double dotsPerInch);

// Of `steps` ways to draw the font, from its own width to the narrowest, the first at which every name
// ends within `room`; `width(step, name)` measures. A name too wide even at the narrowest (a user's own
// routine) is left out of the choice: the list cuts it. Returns steps - 1 when none fits them all.
size_t NarrowingThatFits(const std::vector<std::string>& names, size_t steps, double room,
                         const std::function<double(size_t step, const std::string& name)>& width);

}  // namespace strlenbv
