#include "platform/timing_conditions.h"

#include <sstream>

namespace strlenbv {

std::vector<int> ParseProcessorList(const std::string& text) {
  std::vector<int> out;
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    int first = 0, last = 0;
    char dash = 0;
    std::istringstream range(part);
    if (!(range >> first)) continue;
    if (range >> dash >> last && dash == '-') {
      for (int p = first; p <= last && p - first < 65536; ++p) out.push_back(p);
    } else {
      out.push_back(first);
    }
  }
  return out;
}

}  // namespace strlenbv
