// The regional formats' texts that need no system call: times of day, durations, fixed-point numbers.
#include "platform/regional_formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace strlenbv {

std::string FormatLongTime(const RegionalFormats& formats, int hour, int minute, int second) {
  int shown = hour;
  if (formats.twelveHour) {
    shown = hour % 12;
    if (shown == 0) shown = 12;
  }
  char text[32];
  std::snprintf(text, sizeof text, formats.hourLeadingZero ? "%02d:%02d:%02d" : "%d:%02d:%02d", shown, minute,
                second);
  if (!formats.twelveHour) return text;
  const std::string& marker = hour < 12 ? formats.amMarker : formats.pmMarker;
  return formats.markerBeforeTime ? marker + " " + text : std::string(text) + " " + marker;
}

std::string FormatElapsed(const RegionalFormats& formats, double seconds) {
  long long whole = static_cast<long long>(std::floor(seconds < 0 ? 0 : seconds));
  whole %= 86400;
  return FormatLongTime(formats, static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
                        static_cast<int>(whole % 60));
}

std::string FormatFixed(double value, int decimals, std::string_view decimalSeparator) {
  char text[400];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return {};
  std::string result(text, end);
  if (const size_t point = result.find('.'); point != std::string::npos) {
    result.replace(point, 1, decimalSeparator);
  }
  return result;
}

}  // namespace strlenbv
