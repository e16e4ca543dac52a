#include "benchmark/ranking.h"

#include <algorithm>
#include <numeric>

#include "benchmark/float_text.h"
#include "benchmark/line_fields.h"

namespace strlenbv {

std::vector<int> RankingOrder(const std::vector<std::string>& lines, std::string_view decimalSeparator) {
  std::vector<int> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  if (lines.size() < 2) return order;
  std::vector<double> values;
  values.reserve(lines.size());
  for (const std::string& line : lines) values.push_back(TextToFloat(LastField(line), decimalSeparator));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
  return order;
}

}  // namespace strlenbv
