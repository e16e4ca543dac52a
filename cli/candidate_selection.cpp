#include "cli/candidate_selection.h"

#include <charconv>
#include <stdexcept>

namespace strlenbv {

std::vector<int> ResolveCandidates(const std::vector<CandidateRow>& rows,
                                   const std::vector<std::string>& args) {
  std::vector<int> positions;
  for (const std::string& arg : args) {
    int index = -1;
    const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), index);
    if (error == std::errc() && end == arg.data() + arg.size()) {
      if (index < 0 || index >= static_cast<int>(rows.size())) {
        throw std::invalid_argument("no candidate with index " + arg + " (the list holds 0 to " +
                                    std::to_string(rows.size() - 1) + ")");
      }
      positions.push_back(index);
      continue;
    }
    int found = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (arg == rows[i].name) found = static_cast<int>(i);
    }
    if (found < 0) throw std::invalid_argument("no candidate named '" + arg + "' (see 'strlenbv-cli list')");
    positions.push_back(found);
  }
  return positions;
}

}  // namespace strlenbv
