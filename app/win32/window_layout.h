// Places in pixels at 96 dots per inch, and their size on a monitor of another DPI: the window is
// aware of each monitor's DPI and scales its designed layout to it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
// has an outline face of it, so that it scales with the DPI, else the system's dialog font. `face`
// names another family.
HFONT CreateWindowFont(int points, int dpi, const wchar_t* face = nullptr, int weight = FW_NORMAL);
// The window's font at `dpi`: CreateWindowFont at 8 points, drawn narrower (down to three quarters of
// its width) where the widest of `names` would not end before the report panel's first tab stop.
HFONT CreateNameFittingFont(int dpi, const std::vector<std::string>& names);
// The same at an average character width of `averageWidth` pixels (0: the face's own).
HFONT CreateWindowFontOfWidth(int points, int dpi, const wchar_t* face, int weight, int averageWidth);
// The face the system gives for `font`.
std::wstring FaceOf(HFONT font);
// The face of the system's message boxes and dialogs at `dpi`; empty when the system does not say.
std::wstring DialogFontFace(int dpi);
// The size `text` takes in `font` as DrawText lays it out with `format` (DT_SINGLELINE, DT_NOPREFIX...).
SIZE TextSize(HWND control, HFONT font, const std::wstring& text, UINT format);
// A system metric (SM_CXVSCROLL, SM_CXMENUCHECK...) at `dpi`.
int MetricForDpi(int index, int dpi);

}  // namespace strlenbv::win32
