#include "benchmark/float_text.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace strlenbv {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ';
}

}  // namespace

std::optional<double> ParseFloat(std::string_view text, std::string_view decimalSeparator) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // from_chars reads the C locale's form: '.' as separator, no leading '+'.
  std::string normal;
  size_t i = begin;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  bool digits = false;
  while (i < end && IsDigit(text[i])) normal += text[i++], digits = true;
  if (!decimalSeparator.empty() && text.substr(i, end - i).starts_with(decimalSeparator)) {
    normal += '.';
    i += decimalSeparator.size();
    while (i < end && IsDigit(text[i])) normal += text[i++], digits = true;
  }
  if (!digits) return std::nullopt;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    normal += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    bool exponent = false;
    while (i < end && IsDigit(text[i])) normal += text[i++], exponent = true;
    if (!exponent) return std::nullopt;
  }
  if (i != end) return std::nullopt;
  double value = 0;
  const auto [ptr, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (error != std::errc() || ptr != normal.data() + normal.size()) return std::nullopt;
  return value;
}

double TextToFloat(std::string_view text, std::string_view decimalSeparator) {
  if (const std::optional<double> value = ParseFloat(text, decimalSeparator)) return *value;
  const std::string shown(text);
  std::vector<char> message(shown.size() + 64);
  std::snprintf(message.data(), message.size(), "'%s' is not a valid floating point value", shown.c_str());
  throw std::runtime_error(message.data());
}

}  // namespace strlenbv
