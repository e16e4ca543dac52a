/*
 * Builds a captioned popup window whose size and control places are scaled from 96 dots per inch.
 * The constructor registers the window class and creates the window, Add fills it with controls,
 * and ShowModal hands it to RunModal, which loops while the window exists. The object's address
 * travels through the creation parameter into the window's user data, so that the static Procedure
 * can reach the `paint` callback. The window may therefore be gone before the object is.
 */
#include "app/win32/popup_dialog.h"

#include "app/win32/modal_loop.h"

namespace strlenbv::win32 {
namespace {

constexpr wchar_t kDialogClass[] = L"StrLenBVDialog";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

}  // namespace

PopupDialog::PopupDialog(HWND owner, const std::wstring& caption, int width, int height, int dpi)
    : owner_(owner), dpi_(dpi), font_(CreateWindowFont(8, dpi)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The static makes the registration run once, however many dialogs are created; registering the
  // same class name again would fail.
  static const bool registered = [&] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &PopupDialog::Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kDialogClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
  const SIZE outer = WindowSizeForClient(Scale(width, dpi), Scale(height, dpi), kStyle, kExtendedStyle, dpi);
  const POINT corner = CentredOn(owner, outer);
  window_ = CreateWindowExW(kExtendedStyle, kDialogClass, caption.c_str(), kStyle, corner.x, corner.y,
                            outer.cx, outer.cy, owner, nullptr, instance, this);
}

PopupDialog::~PopupDialog() {
  // Closing the dialog has already destroyed the window; this covers one that was never shown. The
  // font goes last, because the controls only borrow it through WM_SETFONT.
  if (IsWindow(window_)) DestroyWindow(window_);
  DeleteObject(font_);
}

HWND PopupDialog::Add(const wchar_t* windowClass, const std::wstring& text, DWORD style, int id, Rect place,
                      DWORD extendedStyle) {
  HWND control = CreateWindowExW(
      extendedStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, Scale(place.left, dpi_),
      Scale(place.top, dpi_), Scale(place.width, dpi_), Scale(place.height, dpi_), window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

void PopupDialog::ShowModal() {
  if (HWND ok = GetDlgItem(window_, IDOK)) SetFocus(ok);
  RunModal(owner_, window_);
}

LRESULT CALLBACK PopupDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<PopupDialog*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Messages that come before this one, or after WM_NCDESTROY, find a null pointer, hence the
    // test in WM_PAINT.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PopupDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      // IsDialogMessageW in RunModal turns Escape into IDCANCEL, so Escape closes a dialog that
      // has no Cancel button.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint runs even without a callback: it validates the window, and WM_PAINT would
      // otherwise keep coming.
      HDC dc = BeginPaint(window, &paint);
      if (self != nullptr && self->paint) self->paint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace strlenbv::win32
