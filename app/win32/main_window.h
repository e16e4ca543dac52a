// TMainForm for Windows: the main window in the plain Win32 API. It draws what the presenter says of
// the workbench state and turns input into workbench commands, which run on the worker thread in the
// order they were given.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/window_layout.h"
#include "app/win32/workbench_thread.h"
#include "app/window/window_presenter.h"

namespace strlenbv::win32 {

// Posted behind a run's command: the run and its last state have reached the window.
inline constexpr UINT kRunEndedMessage = WM_APP + 3;
// Ends a note in the status line.
inline constexpr UINT_PTR kNoteTimer = 1;

class MainWindow {
 public:
  // `parameters` are the program's command-line parameters. Creates the window hidden.
  MainWindow(HINSTANCE instance, std::vector<CandidateRow> candidates, std::vector<std::string> parameters);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  void Show(int showCommand);
  // The exit code the program ends with once the message loop has ended.
  int ExitCode() const { return exitCode_; }
  // True for a message that the window's shortcuts (Ctrl+S, Ctrl+P, F1, Esc, Ctrl+Q) or its keyboard
  // interface (Tab, the arrows in the list, Alt and a caption's marked letter) took.
  bool TranslateDialogMessage(MSG& message);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  HWND AddControl(const wchar_t* windowClass, const std::wstring& text, DWORD style, int id, Rect place,
                  HWND parent = nullptr, DWORD extendedStyle = 0);
  // Puts every control at its designed place for the window's DPI and gives it the fonts of that DPI.
  void Layout();
  void CreateFonts();
  void ScrollList(int position);
  void ShowRadio(int index);

  // Shows the newest workbench state, only what changed since the last.
  void Render();
  void RenderReport(const ReportChange& change);
  void RenderStatus();
  void RenderButtons();
  void Command(int id, int code);
  // A run's button (nullopt: the command line's run) and the small commands, through the presenter.
  void StartRun(std::optional<size_t> button);
  void ClickSmall(SmallCommand command);
  void RunEnded();
  void StopRun();
  void Close();
  void PrepareUnattendedRun();
  void SetTabStops(const std::vector<int>& points);
  LRESULT ControlColour(HDC dc, HWND control, bool editable);
  void DrawToolButton(const DRAWITEMSTRUCT& item);

  // Window-thread parts of the commands.
  std::string AskSaveFileName(const std::string& proposedName);
  void PrintReport(const std::vector<std::string>& lines);
  void ShowAbout();

  HINSTANCE instance_;
  HWND window_ = nullptr;
  std::unique_ptr<WorkbenchThread> host_;
  WindowPresenter presenter_;
  std::vector<int> tabStopsPt_;
  int dpi_ = 96;
  int exitCode_ = 0;

  // How a control's size follows its text in the window's font, which may be wider than the designed
  // one: a label or the check box grows to its text, a candidate's name is cut to its column.
  enum class Fit { kFixed, kGrow, kCut };
  struct Placed {
    HWND control;
    Rect place;  // in the client area of its parent, at 96 dots per inch
    HWND parent;
    Fit fit = Fit::kFixed;
  };
  // The text of a control of Fit::kGrow or kCut, in the window's font and DPI.
  void FitText(const Placed& item, int& width, int& height);
  std::vector<Placed> placed_;
  HWND tooltip_ = nullptr;
  HWND status_ = nullptr, report_ = nullptr, list_ = nullptr, listPage_ = nullptr, checkBox_ = nullptr;
  std::array<HWND, kWindowButtons.size()> buttons_{};
  std::array<HWND, kWindowEditBoxes.size()> editBoxes_{};
  std::vector<HWND> radios_;
  std::vector<std::wstring> radioNames_;  // whole, as the hint of a name cut to its column shows it
  std::array<std::wstring, kWindowButtons.size()> hints_;
  int listScroll_ = 0;  // pixels of the list above its view
  HFONT font_ = nullptr, serifFont_ = nullptr;
  std::map<EditColour, HBRUSH> brushes_;
  HICON closeGlyph_ = nullptr;
  HACCEL shortcuts_ = nullptr;
};

}  // namespace strlenbv::win32
