// A small fixed-size dialog of the program's own, laid out in pixels at 96 dots per inch and scaled to
// its monitor's DPI: the About window and the box for long messages. OK and Escape close it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/win32/window_layout.h"

namespace strlenbv::win32 {

class PopupDialog {
 public:
  // Created hidden, centred on the monitor of `owner`, with a client area of `width` × `height`.
  PopupDialog(HWND owner, const std::wstring& caption, int width, int height, int dpi);
  ~PopupDialog();
  PopupDialog(const PopupDialog&) = delete;
  PopupDialog& operator=(const PopupDialog&) = delete;

  HWND Handle() const { return window_; }
  int Dpi() const { return dpi_; }
  // A child control at `place`, in the dialog's font.
  HWND Add(const wchar_t* windowClass, const std::wstring& text, DWORD style, int id, Rect place,
           DWORD extendedStyle = 0);
  // Paints the dialog's own drawing (frames, the icon) after the background.
  std::function<void(HDC)> paint;
  // Shows it modally and returns when it is closed.
  void ShowModal();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND owner_, window_ = nullptr;
  int dpi_;
  HFONT font_;
};

}  // namespace strlenbv::win32
