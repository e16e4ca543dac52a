// The system's own text of a Windows error code, in the user's language, as UTF-8.
#pragma once

#include <string>

namespace strlenbv {

// FormatMessageW's text without its closing line break; "System error N" for a code it has no text of.
std::string SystemMessage(unsigned long code);

}  // namespace strlenbv
