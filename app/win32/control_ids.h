// The control identifiers of the Windows main window, by which a test program finds its controls, and
// its private messages.
#pragma once

namespace strlenbv::win32 {

// The run and small buttons, in the order of kWindowButtons: kFirstButtonId + position.
inline constexpr int kFirstButtonId = 1000;
// The edit boxes, in the order of kWindowEditBoxes: kFirstEditBoxId + position.
inline constexpr int kFirstEditBoxId = 1100;
inline constexpr int kReportId = 1200;
inline constexpr int kStatusId = 1201;
inline constexpr int kCloseId = 1202;
inline constexpr int kSaveId = 1203;
inline constexpr int kPrintId = 1204;
inline constexpr int kAboutId = 1205;
inline constexpr int kShowErrorDialogId = 1206;
inline constexpr int kFunctionSelectionId = 1207;  // the group box
inline constexpr int kCandidateListId = 1208;      // the scrolling list inside it
// The commands of the shortcuts that no control has: Esc stops the run, Ctrl+Q closes the window.
inline constexpr int kStopRunId = 1209;
inline constexpr int kQuitId = 1210;
// The radio button of candidate row i: kFirstRadioId + i.
inline constexpr int kFirstRadioId = 2000;

// Start-up with parameters posts this to the window itself; its handler runs the command line.
inline constexpr unsigned kCommandLineMessage = 0x0400 + 1;  // WM_USER + 1

// The window class of the main window.
inline constexpr wchar_t kMainWindowClass[] = L"StrLenBVMainForm";

}  // namespace strlenbv::win32
