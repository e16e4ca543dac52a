/*
 * Assembles a modal pop-up from four child controls and a paint callback, blocks until it closes
 * and then releases the icon it loaded.
 */
#include "app/win32/about_window.h"

#include "app/win32/popup_dialog.h"

namespace strlenbv::win32 {

void ShowAboutWindow(HINSTANCE instance, HWND owner, int dpi) {
  PopupDialog about(owner, L"About", 227, 213, dpi);
  // The program icon stretched into its place on the bevelled panel.
  HICON icon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, Scale(64, dpi), Scale(64, dpi), LR_DEFAULTCOLOR));
  // The callback holds the icon and the DPI by reference, so both must live until ShowModal
  // returns; that is why the icon is destroyed last. With a null icon the bevelled panel is drawn
  // empty.
  about.paint = [&](HDC dc) {
    RECT panel{Scale(8, dpi), Scale(8, dpi), Scale(8 + 209, dpi), Scale(8 + 161, dpi)};
    DrawEdge(dc, &panel, EDGE_SUNKEN, BF_RECT);
    if (icon != nullptr) {
      DrawIconEx(dc, Scale(16, dpi), Scale(16, dpi), icon, Scale(65, dpi), Scale(57, dpi), 0, nullptr,
                 DI_NORMAL);
    }
  };
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  about.Add(L"STATIC", L"Product Name: StrLen Benchmark and Validation Tool", label, -1, {16, 88, 186, 26});
  about.Add(L"STATIC", L"Made for the Korvex StrLen project", label, -1, {16, 120, 193, 16});
  about.Add(L"STATIC", L"Written by the StrLenBV developers", label, -1, {16, 144, 193, 16});
  about.Add(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, {71, 180, 75, 25});
  about.ShowModal();
  if (icon != nullptr) DestroyIcon(icon);
}

}  // namespace strlenbv::win32
