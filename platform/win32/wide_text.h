// Text between the tool's UTF-8 strings and the UTF-16 of the Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace strlenbv {

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

}  // namespace strlenbv
