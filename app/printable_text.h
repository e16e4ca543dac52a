// Texts from outside (options, documents) that go to terminals and into tab-separated lines.
#pragma once

#include <string>
#include <string_view>

namespace strlenbv {

// A byte below 0x20 or 0x7F: a tab, a line break, an escape that moves a terminal's cursor.
bool HoldsControlCharacter(std::string_view text);

// The text with each control character as \xNN.
std::string Printable(std::string_view text);

}  // namespace strlenbv
