// sweep --csv FILE: the points for spreadsheets and plotting tools.
#pragma once

#include <string>

#include "cli/sweep_json.h"

namespace strlenbv {

// The points as comma-separated values with a header line: name, length, offset, median, low, high,
// and with a baseline ratio, ratio_low, ratio_high (empty for the baseline's own points). Lines end
// with CR LF; a name with a comma, a quote, a line end or an outer space is quoted.
std::string SweepCsv(const SweepRun& run);

}  // namespace strlenbv
