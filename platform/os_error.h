// The operating-system error: the text the tool shows for a failing system call.
#pragma once

#include <stdexcept>
#include <string>

namespace strlenbv {

class OsError : public std::runtime_error {
 public:
  explicit OsError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// "System Error.  Code: %d." and a line break and the system's text, or
// "A call to an OS function failed" for code 0.
std::string OsErrorText(int code);

// The system's own text for a nonzero code, without a line break at its end (platform/linux/,
// platform/win32/).
std::string SystemErrorMessage(int code);

[[noreturn]] void RaiseOsError(int code);

}  // namespace strlenbv
