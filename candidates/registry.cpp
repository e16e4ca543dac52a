#include "candidates/registry.h"

#include <algorithm>

namespace strlenbv {

const std::vector<CandidateRow>& Registry() {
  static const std::vector<CandidateRow> rows = [] {
    std::vector<CandidateRow> all{{0, "StrLen_RTL", StrLen_RTL}};
    for (auto unit : {StrLenQVRUnitRows(), StrLenHNXUnitRows(), StrLenGDWUnitRows(), StrLenYKTUnitRows()}) {
      all.insert(all.end(), unit.begin(), unit.end());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const CandidateRow& a, const CandidateRow& b) { return a.index < b.index; });
    return all;
  }();
  return rows;
}

}  // namespace strlenbv
