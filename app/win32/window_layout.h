// Places in pixels at 96 dots per inch, and their size on a monitor of another DPI: the window is
// aware of each monitor's DPI and scales its designed layout to it.
#pragma once

#include <windows.h>

namespace strlenbv::win32 {

struct Rect {
  int left, top, width, height;
};

inline constexpr int kClientWidth = 992;
inline constexpr int kClientHeight = 686;

inline int Scale(int pixels, int dpi) {
  return MulDiv(pixels, dpi, 96);
}

// The DPI of the monitor that shows `window` (the system's where the call is missing).
int WindowDpi(HWND window);
// The outer size of a window of `style` whose client area is `width` × `height` at `dpi`.
SIZE WindowSizeForClient(int width, int height, DWORD style, DWORD extendedStyle, int dpi);
// The desktop's sans-serif font at `points` and `dpi`: the designed "MS Sans Serif" where the system
// has an outline face of it, so that it scales with the DPI. `face` names another family.
HFONT CreateWindowFont(int points, int dpi, const wchar_t* face = nullptr, int weight = FW_NORMAL);

}  // namespace strlenbv::win32
