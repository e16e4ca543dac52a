// TAboutForm for Windows: the About window, shown modally from the toolbar.
#pragma once

#include <windows.h>

namespace strlenbv::win32 {

// Shows the window centred on the screen of `owner` and returns when it is closed.
void ShowAboutWindow(HINSTANCE instance, HWND owner, int dpi);

}  // namespace strlenbv::win32
