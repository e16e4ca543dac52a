#include "platform/regional_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>

namespace strlenbv {
namespace {

// Expands the composite conversions so that the hour and marker conversions can be found.
std::string ExpandTimePattern(std::string pattern) {
  const struct {
    const char* from;
    const char* to;
  } composites[] = {{"%T", "%H:%M:%S"}, {"%r", "%I:%M:%S %p"}, {"%R", "%H:%M"}, {"%X", "%H:%M:%S"}};
  for (const auto& c : composites) {
    for (size_t at = pattern.find(c.from); at != std::string::npos; at = pattern.find(c.from)) {
      pattern.replace(at, 2, c.to);
    }
  }
  return pattern;
}

RegionalFormats FormatsOf(locale_t time, locale_t numeric) {
  RegionalFormats formats;
  const std::string date = nl_langinfo_l(D_FMT, time);
  if (!date.empty()) formats.shortDatePattern = date;
  const std::string timePattern = ExpandTimePattern(nl_langinfo_l(T_FMT, time));
  size_t hour = std::string::npos;
  for (const char* conversion : {"%H", "%k", "%I", "%l"}) {
    hour = timePattern.find(conversion);
    if (hour == std::string::npos) continue;
    const char letter = conversion[1];
    formats.twelveHour = letter == 'I' || letter == 'l';
    formats.hourLeadingZero = letter == 'H' || letter == 'I';
    break;
  }
  const size_t marker = timePattern.find("%p");
  if (marker != std::string::npos) {
    formats.twelveHour = true;
    formats.markerBeforeTime = hour != std::string::npos && marker < hour;
  }
  const std::string am = nl_langinfo_l(AM_STR, time);
  const std::string pm = nl_langinfo_l(PM_STR, time);
  if (!am.empty()) formats.amMarker = am;
  if (!pm.empty()) formats.pmMarker = pm;
  if (formats.twelveHour && (am.empty() || pm.empty())) formats.twelveHour = false;
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  if (radix != nullptr && radix[0] != '\0') formats.decimalSeparator = radix[0];
  return formats;
}

}  // namespace

RegionalFormats ReadRegionalFormats() {
  locale_t time = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (time == static_cast<locale_t>(0)) time = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0))
    numeric = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  RegionalFormats formats = FormatsOf(time, numeric);
  freelocale(time);
  freelocale(numeric);
  return formats;
}

const RegionalFormats& ProcessRegionalFormats() {
  static const RegionalFormats formats = ReadRegionalFormats();
  return formats;
}

std::string FormatShortDate(const RegionalFormats& formats, const std::tm& date) {
  char text[128];
  const size_t n = std::strftime(text, sizeof text, formats.shortDatePattern.c_str(), &date);
  return std::string(text, n);
}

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

}  // namespace strlenbv
