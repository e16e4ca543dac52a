/*
 * Measures and creates what depends on the DPI: window sizes, system metrics, fonts and text
 * extents. The per-DPI calls are looked up in user32.dll by name and kept in function-local
 * statics; where one is missing, an older call stands in. CreateWindowFont passes on to
 * CreateWindowFontOfWidth, which settles the face, and CreateNameFittingFont tries several widths
 * through it. The fonts returned belong to the caller, who deletes them.
 */
#include "app/win32/window_layout.h"

#include <algorithm>
#include <string>

#include "app/win32/win32_text.h"
#include "app/window/window_font_fit.h"

namespace strlenbv::win32 {
namespace {

// Looked up at run time, because a direct import would keep the program from starting on a system
// without the call. The result is null when the name is not exported. `Function` must match the
// call's signature and calling convention, as nothing checks the cast.
template <class Function>
Function User32Function(const char* name) {
  // Windows 10 1607 and later; Windows 8.1 and older scale by the system DPI.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    // A result of 0 means the window was not valid; the screen's value is then used, as for a null
    // window.
    if (dpi > 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

SIZE WindowSizeForClient(int width, int height, DWORD style, DWORD extendedStyle, int dpi) {
  using AdjustFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
  // Starts as the client area and is grown outwards, so left and top turn negative. A client width
  // of 540 with borders of 3 pixels runs from -3 to 543, which makes 546.
  RECT rect{0, 0, width, height};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&rect, style, FALSE, extendedStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, extendedStyle);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

HFONT CreateWindowFont(int points, int dpi, const wchar_t* face, int weight) {
  return CreateWindowFontOfWidth(points, dpi, face, weight, 0);
}

HFONT CreateWindowFontOfWidth(int points, int dpi, const wchar_t* face, int weight, int averageWidth) {
  const auto create = [&](const wchar_t* name) {
    // At 96 DPI 8 points give a height of MulDiv(8, 96, 72) = 11 pixels. A width of 0 leaves the
    // face its natural proportions.
    return CreateFontW(-MulDiv(points, dpi, 72), averageWidth, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, name);
  };
  if (face != nullptr) return create(face);
  // "MS Sans Serif" is a bitmap face of a few sizes; "Microsoft Sans Serif" is its outline face.
  constexpr wchar_t kDesigned[] = L"Microsoft Sans Serif";
  HFONT font = create(kDesigned);
  // CreateFontW succeeds even when the face is not installed, as the system puts another in its
  // place, so the face in use is read back.
  if (FaceOf(font) == kDesigned) return font;
  // A system without it (Wine) would stand in a wider face, which the designed places clip: the
  // dialog font of the system is drawn to the same metrics.
  const std::wstring dialog = DialogFontFace(dpi);
  if (dialog.empty()) return font;
  DeleteObject(font);
  return create(dialog.c_str());
}

// Measures the names with fonts made only when the search asks for them, then keeps the chosen
// font and deletes the others.
HFONT CreateNameFittingFont(int dpi, const std::vector<std::string>& names) {
  HFONT natural = CreateWindowFont(8, dpi);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, natural);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  // Step 0 is the face's own width; each further step takes a twentieth off its average width.
  constexpr size_t kSteps = 6;
  std::vector<HFONT> fonts(kSteps, nullptr);
  fonts[0] = natural;
  const auto fontAt = [&](size_t step) {
    if (fonts[step] == nullptr) {
      // Multiplied before dividing, or the fraction would be cut to 0. An average width of 10
      // gives 9, 9, 8, 8 and 7 for steps 1 to 5. At least 1, because 0 would ask for the natural
      // width again.
      const int width =
          std::max(1, static_cast<int>(metrics.tmAveCharWidth * (20 - static_cast<long>(step)) / 20));
      fonts[step] = CreateWindowFontOfWidth(8, dpi, nullptr, FW_NORMAL, width);
    }
    return fonts[step];
  };
  const size_t step =
      NarrowingThatFits(names, kSteps, NameRoom(dpi), [&](size_t at, const std::string& name) {
        const std::wstring text = ToolText(name);
        HGDIOBJ previous = SelectObject(dc, fontAt(at));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        // Leaves no candidate font selected, so that the ones not chosen can be deleted below.
        SelectObject(dc, previous);
        return static_cast<double>(extent.cx);
      });
  ReleaseDC(nullptr, dc);
  HFONT chosen = fontAt(step);
  for (HFONT font : fonts) {
    if (font != nullptr && font != chosen) DeleteObject(font);
  }
  return chosen;
}

std::wstring FaceOf(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = L"";
  // Gives the face the system has actually picked for the selected font, which may differ from the
  // name it was created with.
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return face;
}

std::wstring DialogFontFace(int dpi) {
  using MetricsFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  static const auto forDpi = User32Function<MetricsFunction>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const BOOL found =
      forDpi != nullptr ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))
                        : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // An empty result makes CreateWindowFontOfWidth keep the font it already has.
  return found ? std::wstring(metrics.lfMessageFont.lfFaceName) : std::wstring();
}

SIZE TextSize(HWND control, HFONT font, const std::wstring& text, UINT format) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  RECT box{0, 0, 0, 0};
  // With DT_CALCRECT nothing is drawn; the empty box is only extended to hold the text.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {box.right - box.left, box.bottom - box.top};
}

int MetricForDpi(int index, int dpi) {
  using MetricFunction = int(WINAPI*)(int, UINT);
  static const auto forDpi = User32Function<MetricFunction>("GetSystemMetricsForDpi");
  if (forDpi != nullptr) return forDpi(index, static_cast<UINT>(dpi));
  // The plain metric is for the system's DPI, which WindowDpi(nullptr) gives, and is scaled from
  // there: 17 pixels at 96 become 26 at 144.
  return MulDiv(GetSystemMetrics(index), dpi, WindowDpi(nullptr));
}

}  // namespace strlenbv::win32
