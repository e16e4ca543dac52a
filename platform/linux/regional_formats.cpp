#include "platform/regional_formats.h"

#include <langinfo.h>
#include <locale.h>

namespace strlenbv {
namespace {

// A locale of the given categories, the C locale when the name is not installed.
class Locale {
 public:
  Locale(int categoryMask, const char* name)
      : locale_(newlocale(categoryMask, name, static_cast<locale_t>(0))) {
    if (locale_ == static_cast<locale_t>(0)) locale_ = newlocale(categoryMask, "C", static_cast<locale_t>(0));
  }
  ~Locale() {
    if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
  }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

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
  if (radix != nullptr && radix[0] != '\0') formats.decimalSeparator = radix;
  const char* timeName = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), time);
  if (timeName != nullptr && timeName[0] != '\0') formats.timeLocale = timeName;
  return formats;
}

}  // namespace

RegionalFormats ReadRegionalFormats(const char* localeName) {
  const Locale time(LC_TIME_MASK, localeName);
  const Locale numeric(LC_NUMERIC_MASK, localeName);
  return FormatsOf(time.get(), numeric.get());
}

const RegionalFormats& ProcessRegionalFormats() {
  static const RegionalFormats formats = ReadRegionalFormats();
  return formats;
}

std::string FormatShortDate(const RegionalFormats& formats, const std::tm& date) {
  // Not the process's locale: the GUI library sets it from the environment and the command-line tool
  // keeps "C", and both must write the same header for the same moment.
  const Locale names(LC_TIME_MASK, formats.timeLocale.c_str());
  char text[256];
  const size_t n = strftime_l(text, sizeof text, formats.shortDatePattern.c_str(), &date, names.get());
  return std::string(text, n);
}

}  // namespace strlenbv
