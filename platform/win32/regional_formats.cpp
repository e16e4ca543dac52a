#include "platform/regional_formats.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/win32/wide_text.h"

namespace strlenbv {
namespace {

// "" is the user's own locale; a POSIX name (de_DE.UTF-8) becomes the Windows one (de-DE).
std::wstring LocaleName(const char* name) {
  std::string text = name != nullptr ? name : "";
  if (const size_t dot = text.find_first_of(".@"); dot != std::string::npos) text.resize(dot);
  for (char& c : text) {
    if (c == '_') c = '-';
  }
  return WideText(text);
}

const wchar_t* LocaleArgument(const std::wstring& name) {
  return name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str();
}

std::wstring LocaleText(const std::wstring& name, LCTYPE what) {
  wchar_t text[128];
  const int length = GetLocaleInfoEx(LocaleArgument(name), what, text, static_cast<int>(std::size(text)));
  return length > 1 ? std::wstring(text, static_cast<size_t>(length - 1)) : std::wstring();
}

// The position of the first unquoted letter `letter` in a Windows time picture ("h:mm:ss tt").
size_t Unquoted(const std::wstring& picture, wchar_t letter) {
  bool quoted = false;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == L'\'') quoted = !quoted;
    if (!quoted && picture[i] == letter) return i;
  }
  return std::wstring::npos;
}

}  // namespace

RegionalFormats ReadRegionalFormats(const char* localeName) {
  const std::wstring name = LocaleName(localeName);
  RegionalFormats formats;
  // An unknown name gives nothing: the formats stay those of the C locale.
  if (LocaleText(name, LOCALE_SNAME).empty()) return formats;
  formats.timeLocale = Utf8Text(LocaleText(name, LOCALE_SNAME));
  if (const std::wstring date = LocaleText(name, LOCALE_SSHORTDATE); !date.empty()) {
    formats.shortDatePattern = Utf8Text(date);
  }
  const std::wstring time = LocaleText(name, LOCALE_STIMEFORMAT);
  const size_t twelve = Unquoted(time, L'h');
  const size_t twentyFour = Unquoted(time, L'H');
  const size_t hour = twelve != std::wstring::npos ? twelve : twentyFour;
  formats.twelveHour = twelve != std::wstring::npos;
  formats.hourLeadingZero =
      hour != std::wstring::npos && hour + 1 < time.size() && time[hour + 1] == time[hour];
  const size_t marker = Unquoted(time, L't');
  formats.markerBeforeTime = marker != std::wstring::npos && hour != std::wstring::npos && marker < hour;
  const std::wstring am = LocaleText(name, LOCALE_S1159);
  const std::wstring pm = LocaleText(name, LOCALE_S2359);
  if (!am.empty()) formats.amMarker = Utf8Text(am);
  if (!pm.empty()) formats.pmMarker = Utf8Text(pm);
  if (formats.twelveHour && (am.empty() || pm.empty())) formats.twelveHour = false;
  if (const std::wstring decimal = LocaleText(name, LOCALE_SDECIMAL); !decimal.empty()) {
    formats.decimalSeparator = Utf8Text(decimal);
  }
  return formats;
}

const RegionalFormats& ProcessRegionalFormats() {
  static const RegionalFormats formats = ReadRegionalFormats();
  return formats;
}

std::string FormatShortDate(const RegionalFormats& formats, const std::tm& date) {
  SYSTEMTIME day{};
  day.wYear = static_cast<WORD>(date.tm_year + 1900);
  day.wMonth = static_cast<WORD>(date.tm_mon + 1);
  day.wDay = static_cast<WORD>(date.tm_mday);
  day.wDayOfWeek = static_cast<WORD>(date.tm_wday);
  const std::wstring locale =
      formats.timeLocale == "C" ? std::wstring(L"en-US") : WideText(formats.timeLocale);
  const std::wstring picture = formats.shortDatePattern == "%m/%d/%Y" ? std::wstring(L"MM/dd/yyyy")
                                                                      : WideText(formats.shortDatePattern);
  wchar_t text[256];
  const int length = GetDateFormatEx(locale.c_str(), 0, &day, picture.c_str(), text,
                                     static_cast<int>(std::size(text)), nullptr);
  return length > 1 ? Utf8Text(std::wstring_view(text, static_cast<size_t>(length - 1))) : std::string();
}

}  // namespace strlenbv
