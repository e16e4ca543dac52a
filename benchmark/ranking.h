// The ranking of the report panel by the number in each line's last field, ascending.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace strlenbv {

// The order of the lines after a stable sort by their last fields: element k is the index of the
// line that goes to place k. Lines with equal values keep their relative order. Raises "'%s' is not a
// valid floating point value" for the first line whose last field is not a number; fewer than two
// lines are left as they are, unread.
std::vector<int> RankingOrder(const std::vector<std::string>& lines, std::string_view decimalSeparator);

// Puts the lines into `order` by exchanging pairs: exchange(a, b) swaps lines a and b in place.
template <class Exchange>
void ApplyOrder(const std::vector<int>& order, Exchange&& exchange) {
  const int n = static_cast<int>(order.size());
  std::vector<int> at(n), place(n);  // at[k]: the line now at place k; place[line]: where it is now
  for (int k = 0; k < n; ++k) at[k] = place[k] = k;
  for (int k = 0; k < n; ++k) {
    const int from = place[order[k]];
    if (from == k) continue;
    exchange(k, from);
    std::swap(at[k], at[from]);
    place[at[k]] = k;
    place[at[from]] = from;
  }
}

}  // namespace strlenbv
