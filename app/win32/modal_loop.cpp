/*
 * Runs a nested message loop for a window that already exists, and works out where to place such a
 * window.
 */
#include "app/win32/modal_loop.h"

#include <algorithm>

namespace strlenbv::win32 {

void RunModal(HWND owner, HWND dialog) {
  // An owner that was disabled before the call stays disabled after it.
  const bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  MSG message;
  while (IsWindow(dialog)) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // GetMessageW has taken WM_QUIT off the queue, so it is posted again with the same exit
      // code.
      PostQuitMessage(static_cast<int>(message.wParam));
      DestroyWindow(dialog);
      break;
    }
    if (got < 0) break;
    if (IsDialogMessageW(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (ownerEnabled) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
}

POINT CentredOn(HWND anchor, SIZE size) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(anchor, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  // In a work area from 0 to 1920 a window 556 wide starts at 682; one wider than the area starts
  // at its left edge.
  return {std::max(area.left, (area.left + area.right - size.cx) / 2),
          std::max(area.top, (area.top + area.bottom - size.cy) / 2)};
}

}  // namespace strlenbv::win32
