// A window of the program's own shown modally: its owner takes no input until it is closed.
#pragma once

#include <windows.h>

namespace strlenbv::win32 {

// Shows `dialog`, disables `owner` and runs the messages until `dialog` is destroyed; then enables
// `owner` again and activates it. A quit message that arrives meanwhile is posted again for the main
// loop.
void RunModal(HWND owner, HWND dialog);

// The top-left corner that centres a window of `size` on the work area of the monitor of `anchor`.
POINT CentredOn(HWND anchor, SIZE size);

}  // namespace strlenbv::win32
