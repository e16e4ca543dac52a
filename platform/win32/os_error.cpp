#include "platform/os_error.h"

#include <windows.h>

#include <cstdio>

namespace strlenbv {

OsError::OsError(int code) : std::runtime_error(OsErrorText(code)), code_(code) {}

std::string OsErrorText(int code) {
  if (code == 0) return "A call to an OS function failed";
  char head[64];
  std::snprintf(head, sizeof head, "System Error.  Code: %d.", code);
  char text[512] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                      text, sizeof text, nullptr);
  std::string message(text, length);
  // The system's texts end in a line break of their own.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return std::string(head) + "\n" + message;
}

void RaiseOsError(int code) {
  throw OsError(code);
}

}  // namespace strlenbv
