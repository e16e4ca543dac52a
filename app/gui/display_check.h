// Whether the GUI program has a display to open its window on, checked before the application
// object exists (without one Qt aborts with its own message).
#pragma once

#include <functional>
#include <span>
#include <string>

namespace strlenbv {

inline constexpr const char* kNoDisplayMessage =
    "StrLenBV: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); run "
    "\"StrLenBV -platform offscreen\", or strlenbv-cli for unattended runs";

// A platform chosen by QT_QPA_PLATFORM or by a -platform argument, an X display given by DISPLAY or
// a -display argument, or a Wayland display. `environment` reads a variable, nullptr when unset.
bool HasDisplay(std::span<char* const> arguments, const std::function<const char*(const char*)>& environment);

// The one line for a display that is set but cannot be opened (absent, refused, of the wrong protocol),
// with the first reason Qt gave.
std::string DisplayFailureMessage(const std::string& reason);

// While it lives, a platform that fails to open ends the program with DisplayFailureMessage and exit
// status 2 instead of Qt's abort; Qt's own lines about it are held back and only the first becomes the
// reason, and what the display libraries write to stderr themselves is held back too (written out
// when the platform has opened). Construct it before the application object, end it once that exists.
class DisplayStartupGuard {
 public:
  DisplayStartupGuard();
  ~DisplayStartupGuard();
  DisplayStartupGuard(const DisplayStartupGuard&) = delete;
  DisplayStartupGuard& operator=(const DisplayStartupGuard&) = delete;
};

}  // namespace strlenbv
