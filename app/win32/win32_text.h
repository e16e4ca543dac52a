// The tool's 8-bit texts as the UTF-16 of the Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace strlenbv::win32 {

// UTF-8 where the bytes are valid UTF-8 (system error texts), otherwise one character per byte.
std::wstring ToolText(std::string_view text);
// Line ends of the edit controls: each LF as CR LF.
std::wstring EditText(std::string_view text);

}  // namespace strlenbv::win32
