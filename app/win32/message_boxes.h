// The message boxes the workbench asks for.
#pragma once

#include <windows.h>

#include <string>

namespace strlenbv::win32 {

// A modal box with an OK button only; returns when it is closed. A long text, or one of several
// lines, goes to a box that scrolls it.
void ShowMessageBoxOk(HWND owner, const std::string& caption, const std::string& text, int dpi);

// The error box for an error that no command caught.
void ShowErrorBox(HWND owner, const std::string& text);

}  // namespace strlenbv::win32
