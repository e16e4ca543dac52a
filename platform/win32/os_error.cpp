#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace strlenbv {

// FormatMessageW's text, in the user's language, as UTF-8; "System error N" for a code it has no text of.
std::string SystemErrorMessage(int code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  std::wstring wide = length != 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // The system's texts end in a line break of their own.
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    wide.pop_back();
  if (wide.empty()) {
    char fallback[48];
    std::snprintf(fallback, sizeof fallback, "System error %lu", static_cast<unsigned long>(code));
    return fallback;
  }
  return Utf8Text(wide);
}

}  // namespace strlenbv
