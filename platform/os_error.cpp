#include "platform/os_error.h"

#include <cstdio>

namespace strlenbv {

OsError::OsError(int code) : std::runtime_error(OsErrorText(code)), code_(code) {}

std::string OsErrorText(int code) {
  if (code == 0) return "A call to an OS function failed";
  char head[64];
  std::snprintf(head, sizeof head, "System Error.  Code: %d.", code);
  return std::string(head) + "\n" + SystemErrorMessage(code);
}

void RaiseOsError(int code) {
  throw OsError(code);
}

}  // namespace strlenbv
