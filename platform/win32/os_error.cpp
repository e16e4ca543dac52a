#include "platform/os_error.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/system_message.h"
#include "platform/win32/wide_text.h"

namespace strlenbv {

OsError::OsError(int code) : std::runtime_error(OsErrorText(code)), code_(code) {}

std::string SystemMessage(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length != 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // The system's texts end in a line break of their own.
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    wide.pop_back();
  if (wide.empty()) {
    char fallback[48];
    std::snprintf(fallback, sizeof fallback, "System error %lu", code);
    return fallback;
  }
  return Utf8Text(wide);
}

std::string OsErrorText(int code) {
  if (code == 0) return "A call to an OS function failed";
  char head[64];
  std::snprintf(head, sizeof head, "System Error.  Code: %d.", code);
  return std::string(head) + "\n" + SystemMessage(static_cast<unsigned long>(code));
}

void RaiseOsError(int code) {
  throw OsError(code);
}

}  // namespace strlenbv
