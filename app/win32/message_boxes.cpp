/*
 * Shows text to the user in one of two ways: the system's message box when FitsAMessageBox accepts
 * the text, otherwise a PopupDialog with a read-only scrolling edit control and an OK button.
 */
#include "app/win32/message_boxes.h"

#include "app/win32/popup_dialog.h"
#include "app/win32/win32_text.h"
#include "app/window/window_presenter.h"

namespace strlenbv::win32 {

void ShowMessageBoxOk(HWND owner, const std::string& caption, const std::string& text, int dpi) {
  if (FitsAMessageBox(text)) {
    MessageBoxW(owner, ToolText(text).c_str(), ToolText(caption).c_str(), MB_OK);
    return;
  }
  PopupDialog box(owner, ToolText(caption), 540, 290, dpi);
  // EditText rather than ToolText, because an edit control breaks lines at CR LF.
  box.Add(L"EDIT", EditText(text), ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP, -1, {8, 8, 524, 240},
          WS_EX_CLIENTEDGE);
  box.Add(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, {457, 256, 75, 25});
  box.ShowModal();
}

void ShowErrorBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, ToolText(text).c_str(), L"StrLenBV", MB_OK | MB_ICONERROR);
}

}  // namespace strlenbv::win32
