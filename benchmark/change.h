// The change of a result from one run to the next, as compare and the HTML report mark it.
#pragma once

#include <string>
#include <string_view>

namespace strlenbv {

// The change from old to new in percent; a score that was 0 and grew is infinitely slower.
double ChangePercent(double before, double after);

// "+4.4 %", "-0.9 %", "+inf %", with one decimal and `separator`.
std::string ChangePercentText(double change, std::string_view separator);

}  // namespace strlenbv
