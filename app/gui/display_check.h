// Whether the GUI program has a display to open its window on, checked before the application
// object exists (without one Qt aborts with its own message).
#pragma once

#include <functional>
#include <span>

namespace strlenbv {

inline constexpr const char* kNoDisplayMessage =
    "StrLenBV: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); run "
    "\"StrLenBV -platform offscreen\", or strlenbv-cli for unattended runs";

// A platform chosen by QT_QPA_PLATFORM or by a -platform argument, an X display given by DISPLAY or
// a -display argument, or a Wayland display. `environment` reads a variable, nullptr when unset.
bool HasDisplay(std::span<char* const> arguments, const std::function<const char*(const char*)>& environment);

}  // namespace strlenbv
