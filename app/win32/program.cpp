/*
 * Sets up the common controls, builds the MainWindow from the caller's lists and pumps messages
 * until WM_QUIT. A std::exception thrown while the window is built ends in an error box and exit
 * code 1.
 */
#include "app/win32/program.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <memory>
#include <stdexcept>

#include "app/win32/main_window.h"
#include "app/win32/win32_text.h"

namespace strlenbv::win32 {

int RunStrLenBVWindow(std::vector<CandidateRow> candidates, std::vector<std::string> parameters) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  std::unique_ptr<MainWindow> window;
  try {
    window =
        std::make_unique<MainWindow>(GetModuleHandleW(nullptr), std::move(candidates), std::move(parameters));
  } catch (const std::exception& error) {
    MessageBoxW(nullptr, ToolText(error.what()).c_str(), L"StrLenBV", MB_OK | MB_ICONERROR);
    return 1;
  }
  window->Show(SW_SHOWNORMAL);
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got < 0) break;
    // The window sees each message first; one it reports as handled must not be dispatched again.
    if (window->TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // WM_QUIT carries the exit code in wParam; a failed GetMessageW gives 1.
  const int exitCode = got == 0 ? static_cast<int>(message.wParam) : 1;
  window.reset();
  return exitCode;
}

}  // namespace strlenbv::win32
