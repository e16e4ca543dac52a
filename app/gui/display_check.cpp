/*
 * Decides from the environment and the command line whether a window can open: one non-empty
 * variable settles it, otherwise an option followed by a non-empty value is needed.
 */
#include "app/gui/display_check.h"

#include <string_view>

namespace strlenbv {
namespace {

bool Set(const char* value) {
  return value != nullptr && *value != 0;
}

// Qt takes "-name value" and "--name value".
bool NamesItsValue(std::string_view argument, std::string_view name) {
  if (argument.starts_with("--")) argument.remove_prefix(1);
  // The size test comes first, so argument[0] exists even for an empty argument.
  return argument.size() == name.size() + 1 && argument[0] == '-' && argument.substr(1) == name;
}

}  // namespace

bool HasDisplay(std::span<char* const> arguments,
                const std::function<const char*(const char*)>& environment) {
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    if (Set(environment(variable))) return true;
  }
  // Skips the program name and ends one early, because arguments[i + 1] is read.
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == nullptr) break;
    const std::string_view argument = arguments[i];
    if ((NamesItsValue(argument, "platform") || NamesItsValue(argument, "display")) && Set(arguments[i + 1]))
      return true;
  }
  return false;
}

}  // namespace strlenbv
