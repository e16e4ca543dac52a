#include "benchmark/change.h"

#include <cmath>
#include <limits>

#include "platform/regional_formats.h"

namespace strlenbv {

double ChangePercent(double before, double after) {
  if (before == 0) return after == 0 ? 0 : std::numeric_limits<double>::infinity();
  return (after - before) * 100 / before;
}

std::string ChangePercentText(double change, std::string_view separator) {
  if (std::isinf(change)) return "+inf %";
  return (change >= 0 ? "+" : "") + FormatFixed(change, 1, separator) + " %";
}

}  // namespace strlenbv
