#include "benchmark/line_fields.h"

namespace strlenbv {

int CharPos(char c, std::string_view s) {
  const size_t at = s.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string_view LineName(std::string_view line) {
  const int tab = CharPos('\t', line);
  return tab == 0 ? std::string_view() : line.substr(0, static_cast<size_t>(tab - 1));
}

std::string_view LastField(std::string_view line) {
  const size_t tab = line.rfind('\t');
  return tab == std::string_view::npos ? line : line.substr(tab + 1);
}

std::string_view LineAlignmentDigit(std::string_view line) {
  const int tab = CharPos('\t', line);
  if (tab == 0) return {};
  return line.substr(static_cast<size_t>(tab), 1);
}

std::string_view AlgorithmStem(std::string_view name) {
  return name.size() < 2 ? std::string_view() : name.substr(0, name.size() - 2);
}

}  // namespace strlenbv
