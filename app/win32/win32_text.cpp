/*
 * Widens 8-bit texts for Windows calls and gives them the line ends an edit control needs.
 */
#include "app/win32/win32_text.h"

#include "app/window/window_presenter.h"
#include "platform/win32/wide_text.h"

namespace strlenbv::win32 {

std::wstring ToolText(std::string_view text) {
  if (IsUtf8(text)) return WideText(text);
  std::wstring wide;
  wide.reserve(text.size());
  // Through unsigned char, since a signed char would turn the byte 0xE9 into 0xFFE9 instead of
  // 0x00E9.
  for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::wstring EditText(std::string_view text) {
  std::wstring wide = ToolText(text);
  std::wstring out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    // An LF that already follows a CR gets no second one.
    if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) out.push_back(L'\r');
    out.push_back(wide[i]);
  }
  return out;
}

}  // namespace strlenbv::win32
