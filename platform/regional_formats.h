// The user's regional formats: short date, long time and decimal separator, read once at start.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace strlenbv {

struct RegionalFormats {
  // A strftime pattern with day, month and year only; on Windows the system's date picture (M/d/yyyy).
  std::string shortDatePattern = "%m/%d/%Y";
  bool twelveHour = false;
  bool hourLeadingZero = false;
  bool markerBeforeTime = false;  // 12-hour locales: the morning/afternoon marker's side
  std::string amMarker = "AM";
  std::string pmMarker = "PM";
  std::string decimalSeparator = ".";  // whole: in some locales several bytes (ps_AF's U+066B)
  std::string timeLocale = "C";        // the locale whose month and day names fill the date pattern
};

// From the environment's locale (LC_TIME, LC_NUMERIC; Windows: the user's locale), or from the locale
// of that name, without changing the process's locale.
RegionalFormats ReadRegionalFormats(const char* localeName = "");

// The formats read at first use and kept for the life of the process.
const RegionalFormats& ProcessRegionalFormats();

// The date in the short date pattern, with the names of formats.timeLocale whatever locale the
// process itself runs under.
std::string FormatShortDate(const RegionalFormats& formats, const std::tm& date);

// The long time format: hour (two digits with a leading zero where the locale asks), ":mm:ss",
// and the marker on its side for 12-hour locales.
std::string FormatLongTime(const RegionalFormats& formats, int hour, int minute, int second);

// A duration rendered as a time of day in the long time format (0:04:37 for 277 s under a 24-hour
// locale without leading zeros); whole days are dropped as a time of day does.
std::string FormatElapsed(const RegionalFormats& formats, double seconds);

// Fixed-point text with `decimals` digits after the separator, independent of the process's locale.
std::string FormatFixed(double value, int decimals, std::string_view decimalSeparator);

}  // namespace strlenbv
