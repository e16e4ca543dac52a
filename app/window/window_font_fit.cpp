/*
 * Chooses how far the font is narrowed for the names to fit, with the measuring left to the
 * caller.
 */
#include "app/window/window_font_fit.h"

#include <algorithm>

namespace strlenbv {

double NameRoom(double dotsPerInch) {
  // At 96 dots per inch 95 * 96 / 72 - 4 gives about 122.7 pixels.
  return kFirstReportTabStopPt * dotsPerInch / 72 - kNameClearancePx;
}

size_t NarrowingThatFits(const std::vector<std::string>& names, size_t steps, double room,
                         const std::function<double(size_t step, const std::string& name)>& width) {
  if (steps == 0) return 0;
  std::vector<std::string> fitting;
  for (const std::string& name : names) {
    if (width(steps - 1, name) <= room) fitting.push_back(name);
  }
  // The last step needs no second test, since each name in `fitting` has passed it. An empty
  // `fitting` gives step 0.
  for (size_t step = 0; step + 1 < steps; ++step) {
    if (std::all_of(fitting.begin(), fitting.end(),
                    [&](const std::string& name) { return width(step, name) <= room; }))
      return step;
  }
  return steps - 1;
}

}  // namespace strlenbv
