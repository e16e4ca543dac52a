// The run-to-run and alignment spreads over the report panel's lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strlenbv {

// The value of a line's last field as the spreads read it: its first five characters as a number,
// 0 when they are not one.
double SpreadValue(const std::string& line, std::string_view decimalSeparator);

// 100 * |a - b| / ((a + b) / 2) in percent. Two equal values differ by 0 %, also when both are 0
// (the formula alone would divide 0 by 0 there).
double Spread(double a, double b);

// The pair of lines that gave a maximum spread.
struct SpreadPair {
  std::string text1, text2;  // the five-character reads of the two last fields
  std::string name1, name2;
  double spread = 0;
};

// Over every pair (i, j), i < j, of lines with the same name: the largest spread, ties going to the
// later pair. Empty when no two lines share a name.
std::optional<SpreadPair> MaxRunSpread(const std::vector<std::string>& lines,
                                       std::string_view decimalSeparator);

// Over every pair of copies of one algorithm (same stem, both names ending in "a" to "d"): the largest
// spread above 0, ties keeping the earlier pair. Empty when no pair differs.
std::optional<SpreadPair> MaxAlignSpread(const std::vector<std::string>& lines,
                                         std::string_view decimalSeparator);

}  // namespace strlenbv
