#include "benchmark/line_cleanup.h"

#include <array>
#include <string_view>

#include "benchmark/line_fields.h"

namespace strlenbv {

std::vector<int> DuplicateLines(const std::vector<std::string>& lines) {
  std::vector<int> duplicates;
  if (lines.size() < 2) return duplicates;
  for (size_t j = 1; j < lines.size(); ++j) {
    for (size_t i = 0; i < j; ++i) {
      if (LineName(lines[i]) == LineName(lines[j])) {
        duplicates.push_back(static_cast<int>(j));
        break;
      }
    }
  }
  return duplicates;
}

std::string AlignCheckStem(const std::string& line) {
  const std::string_view name = LineName(line);
  return std::string(CharPos('_', line) > 0 ? AlgorithmStem(name) : name);
}

std::optional<std::string> SharedAlignment(const std::vector<std::string>& lines) {
  constexpr size_t kSlots = 4;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string stem = AlignCheckStem(lines[i]);
    std::array<std::string_view, kSlots> digits{};
    size_t taken = 0;
    digits[taken++] = LineAlignmentDigit(lines[i]);
    for (size_t j = i + 1; j < lines.size() && taken < kSlots; ++j) {
      if (AlignCheckStem(lines[j]) == stem) digits[taken++] = LineAlignmentDigit(lines[j]);
    }
    for (size_t a = 0; a < kSlots; ++a) {
      for (size_t b = a + 1; b < kSlots; ++b) {
        if (!digits[a].empty() && digits[a] == digits[b]) return stem;
      }
    }
  }
  return std::nullopt;
}

}  // namespace strlenbv
