#include "benchmark/spreads.h"

#include <cmath>
#include <string_view>

#include "benchmark/float_text.h"
#include "benchmark/line_fields.h"

namespace strlenbv {
namespace {

constexpr size_t kValueChars = 5;

std::string_view ValueText(const std::string& line) {
  return LastField(line).substr(0, kValueChars);
}

bool IsCopyLetter(std::string_view name) {
  return !name.empty() && name.back() >= 'a' && name.back() <= 'd';
}

SpreadPair PairOf(const std::string& line1, const std::string& line2, double spread) {
  return {std::string(ValueText(line1)), std::string(ValueText(line2)), std::string(LineName(line1)),
          std::string(LineName(line2)), spread};
}

}  // namespace

double SpreadValue(const std::string& line, std::string_view decimalSeparator) {
  return ParseFloat(ValueText(line), decimalSeparator).value_or(0.0);
}

double Spread(double a, double b) {
  if (a == b) return 0.0;
  return 100.0 * std::fabs(a - b) / ((a + b) / 2.0);
}

std::optional<SpreadPair> MaxRunSpread(const std::vector<std::string>& lines,
                                       std::string_view decimalSeparator) {
  std::optional<SpreadPair> best;
  double max = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    for (size_t j = i + 1; j < lines.size(); ++j) {
      if (LineName(lines[i]) != LineName(lines[j])) continue;
      const double spread =
          Spread(SpreadValue(lines[i], decimalSeparator), SpreadValue(lines[j], decimalSeparator));
      if (spread >= max) {
        max = spread;
        best = PairOf(lines[i], lines[j], spread);
      }
    }
  }
  return best;
}

std::optional<SpreadPair> MaxAlignSpread(const std::vector<std::string>& lines,
                                         std::string_view decimalSeparator) {
  std::optional<SpreadPair> best;
  double max = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string_view name1 = LineName(lines[i]);
    if (!IsCopyLetter(name1)) continue;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const std::string_view name2 = LineName(lines[j]);
      if (!IsCopyLetter(name2) || AlgorithmStem(name1) != AlgorithmStem(name2)) continue;
      const double spread =
          Spread(SpreadValue(lines[i], decimalSeparator), SpreadValue(lines[j], decimalSeparator));
      if (spread > max) {
        max = spread;
        best = PairOf(lines[i], lines[j], spread);
      }
    }
  }
  return best;
}

}  // namespace strlenbv
