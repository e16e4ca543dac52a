// The main window: its controls at their places, and its life.
#include "app/win32/main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "app/win32/about_window.h"
#include "app/win32/control_ids.h"
#include "app/win32/glyphs.h"
#include "app/win32/message_boxes.h"
#include "app/win32/win32_text.h"
#include "app/window/window_keys.h"

namespace strlenbv::win32 {
namespace {

// Used for two windows: the frame with the scroll bar, and the taller page inside it that carries
// the radio buttons.
constexpr wchar_t kListClass[] = L"StrLenBVCandidateList";
// There is no sizing border and no maximise box, so the layout depends on the DPI alone and never
// on a size the user chose.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExtendedStyle = WS_EX_CONTROLPARENT;

constexpr Rect kPanel{0, 0, kClientWidth, 49};
// The list inside the group box "Function Selection" (136, 64, 321 × 593), below its caption.
constexpr Rect kListPlace{140, 80, 313, 573};
constexpr int kRadioHeight = 17;

// The run and small buttons' places, in the order of kWindowButtons.
constexpr Rect kButtonPlaces[] = {{16, 88, 97, 33},    {16, 136, 97, 33},  {566, 592, 105, 49},
                                  {686, 592, 121, 49}, {847, 448, 75, 25}, {24, 260, 75, 25},
                                  {478, 592, 75, 25},  {478, 624, 75, 25}};
// This checks the number of places, not their order; a button moved in kWindowButtons has to be
// moved here as well.
static_assert(std::size(kButtonPlaces) == kWindowButtons.size());

// A caption and the edit box under it. The box is given by its name in kWindowEditBoxes, which
// decides its identifier and its slot in editBoxes_.
struct LabelledEdit {
  const wchar_t* label;
  Rect labelPlace;
  const char* edit;
  Rect editPlace;
  bool readOnly;
};
// The right-hand column, top to bottom.
constexpr LabelledEdit kRightColumn[] = {
    {L"Benchmark 1", {824, 56, 120, 15}, "SpreadBench1Edit", {825, 72, 121, 21}, false},
    {L"Benchmark 2", {824, 96, 120, 15}, "SpreadBench2Edit", {825, 112, 121, 21}, false},
    {L"Function Name", {824, 136, 120, 15}, "FunctionNameEdit", {825, 152, 121, 21}, false},
    {L"Max Spread [%]", {824, 176, 120, 15}, "MaxSpreadBenchPercentageEdit", {825, 192, 121, 21}, true},
    {L"Benchmark 1", {824, 232, 120, 15}, "AlignSpreadBench1Edit", {824, 248, 121, 21}, true},
    {L"Benchmark 2", {824, 272, 120, 15}, "AlignSpreadBench2Edit", {824, 288, 121, 21}, true},
    {L"Alignment Max Spread",
     {824, 312, 140, 15},
     "AlignMaxSpreadBenchPercentageEdit",
     {825, 328, 121, 21},
     false},
    {L"Function Name 1", {824, 352, 120, 15}, "AlignFunctionName1Edit", {825, 368, 121, 21}, false},
    {L"Function Name 2", {824, 392, 120, 15}, "AlignFunctionName2Edit", {825, 408, 121, 21}, false},
};

// The window's shortcuts: each a command of its own or of the control it stands for.
constexpr struct {
  Shortcut shortcut;
  BYTE modifiers;
  WORD key;
  int command;
} kShortcuts[] = {
    {Shortcut::kSave, FCONTROL, 'S', kSaveId}, {Shortcut::kPrint, FCONTROL, 'P', kPrintId},
    {Shortcut::kAbout, 0, VK_F1, kAboutId},    {Shortcut::kStopRun, 0, VK_ESCAPE, kStopRunId},
    {Shortcut::kQuit, FCONTROL, 'Q', kQuitId},
};

// FVIRTKEY makes the key a virtual key code, so Ctrl+S works whatever the state of Caps Lock. The
// system copies the table, so the vector may go when this returns.
HACCEL CreateShortcuts() {
  std::vector<ACCEL> table;
  for (const auto& row : kShortcuts) {
    table.push_back({static_cast<BYTE>(FVIRTKEY | row.modifiers), row.key, static_cast<WORD>(row.command)});
  }
  return CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

// A caption in the control's text: its mnemonic marked, and "\n" where it breaks into lines.
std::wstring ControlCaption(std::string_view caption, std::string_view breakBefore = {}) {
  return ToolText(MnemonicCaption(caption, breakBefore));
}

// The reported length may be larger than the real one, so the buffer is cut to the number of
// characters that were copied. The extra character is room for the terminating zero.
std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// `text` with each '&' doubled: a button shows it as written.
std::wstring WithoutMnemonicText(const std::wstring& text) {
  std::wstring doubled;
  for (wchar_t c : text) {
    if (c == L'&') doubled += L'&';
    doubled += c;
  }
  return doubled;
}

// Returns the table's size when no box has this name; the result is a valid index only for a name
// that is in kWindowEditBoxes.
size_t EditPosition(std::string_view name) {
  size_t i = 0;
  while (i < kWindowEditBoxes.size() && kWindowEditBoxes[i].name != name) ++i;
  return i;
}

COLORREF ColourRef(Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

// Null until the pointer has been stored: by WM_NCCREATE for the main window, and by
// CreateControls for the two list windows. The window procedures fall back to the default handling
// until then.
MainWindow* Owner(HWND window) {
  return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The static initialiser runs once in the process, so a second window reuses both classes and its
// arguments are ignored. The list class takes over the filled structure and changes just the
// procedure, the icon and the name.
void RegisterClasses(HINSTANCE instance, WNDPROC main, WNDPROC list) {
  static const bool registered = [&] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = main;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassExW(&windowClass);
    windowClass.lpfnWndProc = list;
    windowClass.hIcon = nullptr;
    windowClass.lpszClassName = kListClass;
    RegisterClassExW(&windowClass);
    return true;
  }();
  (void)registered;
}

}  // namespace

// The presenter takes the names before the candidates are moved into the worker's host; from then
// on this class reads them through host_.
MainWindow::MainWindow(HINSTANCE instance, std::vector<CandidateRow> candidates,
                       std::vector<std::string> parameters)
    : instance_(instance), presenter_(CandidateNames(candidates)) {
  RegisterClasses(instance, &MainWindow::Procedure, &MainWindow::ListProcedure);
  // The size passed here is provisional. The real outer size needs the window's DPI, which is
  // known once the window exists, and Layout sets it. The last argument carries this object to
  // WM_NCCREATE.
  window_ = CreateWindowExW(kWindowExtendedStyle, kMainWindowClass, ToolText(kDesignedCaption).c_str(),
                            kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr,
                            nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("The main window could not be created");
  dpi_ = WindowDpi(window_);
  host_ = std::make_unique<WorkbenchThread>(std::move(candidates), window_);
  // The handlers are set before Start and before the first job is queued, so that no job can find
  // one of them empty. They capture this object, which therefore has to outlive host_.
  host_->showMessageBox = [this](const std::string& caption, const std::string& text) {
    ShowMessageBoxOk(window_, caption, text, dpi_);
  };
  host_->showError = [this](const std::string& text) { ShowErrorBox(window_, text); };
  host_->setTabStops = [this](const std::vector<int>& points) { SetTabStops(points); };
  host_->prepareUnattendedRun = [this] { PrepareUnattendedRun(); };
  // The exit code is stored first: DestroyWindow sends WM_DESTROY before it returns, and that
  // handler posts exitCode_ as the program's result.
  host_->endProgram = [this](int exitCode) {
    exitCode_ = exitCode;
    DestroyWindow(window_);
  };
  // The order matters. The fonts need dpi_ and the names in host_, Layout needs the fonts and the
  // controls, and the centring below needs the outer size that Layout sets.
  CreateFonts();
  CreateControls();
  Layout();
  // Centred on the work area of the monitor it starts on.
  RECT outer;
  GetWindowRect(window_, &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // The max keeps the title bar reachable when the window is larger than the work area: with a
  // work area from 0 to 1040 and a height of 1100 the centred top would be -30, and 0 is used.
  SetWindowPos(window_, nullptr, std::max(area.left, (area.left + area.right - width) / 2),
               std::max(area.top, (area.top + area.bottom - height) / 2), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Render();
  shortcuts_ = CreateShortcuts();
  host_->Start();
  host_->Queue(
      [parameters = std::move(parameters)](Workbench& workbench) { workbench.FormCreate(parameters); });
}

// The host goes first, since its handlers use this object and its window. The window follows,
// unless endProgram or the user has already destroyed it, and the fonts, brushes and icon go last,
// when no control can draw with them.
MainWindow::~MainWindow() {
  host_.reset();
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
  if (font_ != nullptr) DeleteObject(font_);
  if (serifFont_ != nullptr) DeleteObject(serifFont_);
  if (closeGlyph_ != nullptr) DestroyIcon(closeGlyph_);
  if (shortcuts_ != nullptr) DestroyAcceleratorTable(shortcuts_);
}

void MainWindow::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

// True means that the message has been dealt with and must not be dispatched again. Shortcuts are
// tried before the dialog keys, so that they work whichever control has the focus.
bool MainWindow::TranslateDialogMessage(MSG& message) {
  if (window_ == nullptr || !IsWindow(window_)) return false;
  if (shortcuts_ != nullptr && TranslateAcceleratorW(window_, shortcuts_, &message) != 0) return true;
  // Enter (and Escape, which the shortcuts took) would reach the window as IDOK and IDCANCEL, which it
  // has no use for.
  if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
    return false;
  }
  return IsDialogMessageW(window_, &message) != FALSE;
}

// Creates the control at size zero and records its design place; Layout does the positioning. A
// null parent stands for the main window. Callers that need another fit change placed_.back()
// straight after the call, before another control is added.
HWND MainWindow::AddControl(const wchar_t* windowClass, const std::wstring& text, DWORD style, int id,
                            Rect place, HWND parent, DWORD extendedStyle) {
  HWND control = CreateWindowExW(extendedStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                                 0, 0, 0, parent != nullptr ? parent : window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  placed_.push_back({control, place, parent});
  return control;
}

// The Tab key visits the controls in the order of their creation, so moving a call here also
// changes the keyboard order.
void MainWindow::CreateControls() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                             instance_, nullptr);
  const auto addHint = [this](HWND control) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is identified by the control's own handle, and the tooltip watches that control's
    // mouse messages itself, so the message loop need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // No text is stored: the tooltip asks for it through TTN_GETDISPINFOW each time, so a hint can
    // follow the current state.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  };

  // The toolbar: Save, Print, About, and where a run is in its free stretch.
  const DWORD toolStyle = WS_TABSTOP | BS_OWNERDRAW;
  addHint(AddControl(L"BUTTON", L"Save", toolStyle, kSaveId, {24, 16, 23, 22}));
  addHint(AddControl(L"BUTTON", L"Print", toolStyle, kPrintId, {56, 16, 23, 22}));
  AddControl(L"BUTTON", L"About", toolStyle, kAboutId, {728, 16, 23, 22});
  status_ = AddControl(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, kStatusId,
                       {96, 18, 616, 18});

  // One position in kWindowButtons gives the caption, the place, the slot in buttons_ and the
  // identifier: position 2 gets kFirstButtonId + 2, which is 1002.
  const auto addButton = [&](std::string_view name) {
    const size_t i = WindowButtonPosition(name);
    buttons_[i] = AddControl(L"BUTTON", ControlCaption(kWindowButtons[i].name),
                             WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, kFirstButtonId + static_cast<int>(i),
                             kButtonPlaces[i]);
    addHint(buttons_[i]);
  };
  const auto addEdit = [&](std::string_view name, Rect place, bool readOnly, bool visible = true) {
    const size_t i = EditPosition(name);
    editBoxes_[i] = AddControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0),
                               kFirstEditBoxId + static_cast<int>(i), place, nullptr, WS_EX_CLIENTEDGE);
    if (!visible) ShowWindow(editBoxes_[i], SW_HIDE);
  };
  const auto addLabel = [&](const std::wstring& text, Rect place) {
    AddControl(L"STATIC", text, SS_LEFTNOWORDWRAP | SS_NOPREFIX, -1, place);
    placed_.back().fit = Fit::kGrow;
  };

  // The left column, top to bottom.
  addButton("ValidateButton");
  addButton("BenchmarkButton");
  // The caption would not fit the left column on one line; it breaks where its two words meet.
  checkBox_ = AddControl(L"BUTTON", ControlCaption("ShowErrorDialogCheckBox", "CheckBox"),
                         WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, kShowErrorDialogId, {16, 188, 118, 32});
  placed_.back().fit = Fit::kGrow;
  addEdit("AlignCheckEdit", {9, 233, 121, 21}, false);
  addButton("AlignCheckButton");
  addLabel(L"Runtime", {8, 304, 120, 15});
  addEdit("RunTimeEdit", {8, 320, 121, 21}, false);
  // The last argument hides this box. It keeps its slot in editBoxes_ and is laid out and coloured
  // like the others.
  addEdit("ResultEdit", {9, 488, 121, 21}, false, false);

  // "Function Selection": two columns filled top to bottom, in a list that scrolls inside the box.
  AddControl(L"BUTTON", ControlCaption("Function Selection"), BS_GROUPBOX, kFunctionSelectionId,
             {136, 64, 321, 593});
  list_ = AddControl(kListClass, L"", WS_VSCROLL | WS_CLIPCHILDREN, kCandidateListId, kListPlace, nullptr,
                     WS_EX_CONTROLPARENT);
  // Set after creation, so the messages sent while the window was being created went to the
  // default procedure.
  SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  const int count = static_cast<int>(host_->Candidates().size());
  // Rounds up, so that the left column takes the odd one: 7 candidates give 4 on the left and 3 on
  // the right. An empty list still gets a page one row high.
  const int perColumn = std::max(1, (count + 1) / 2);
  // In the layout's units, 96 dots per inch, as every place.
  const int scrollBar = MetricForDpi(SM_CXVSCROLL, 96);
  // With a scroll bar of 17 units this is (313 - 17 - 4) / 2 = 146. The columns start at 2 and
  // 150, and the second ends at 296, the page's width.
  const int columnWidth = (kListPlace.width - scrollBar - 4) / 2;
  listPage_ =
      AddControl(kListClass, L"", WS_CLIPCHILDREN, -1,
                 {0, 0, kListPlace.width - scrollBar, perColumn * kRadioHeight}, list_, WS_EX_CONTROLPARENT);
  SetWindowLongPtrW(listPage_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  for (int i = 0; i < count; ++i) {
    const Rect place{2 + (i / perColumn) * (columnWidth + 2), (i % perColumn) * kRadioHeight, columnWidth,
                     kRadioHeight};
    // WS_GROUP on the first button alone makes them one group: the arrow keys move within it, and
    // checking one clears the others. BS_NOTIFY adds focus notifications to the clicks.
    const DWORD style = BS_AUTORADIOBUTTON | BS_NOTIFY | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    // The full names are kept beside radios_, index by index, because the control's own text may
    // be cut.
    radioNames_.push_back(ToolText(host_->Candidates()[static_cast<size_t>(i)].name));
    radios_.push_back(AddControl(L"BUTTON",
                                 ToolText(WithoutMnemonic(host_->Candidates()[static_cast<size_t>(i)].name)),
                                 style, kFirstRadioId + i, place, listPage_));
    placed_.back().fit = Fit::kCut;
    addHint(radios_.back());
  }
  // BM_SETCHECK sends no BN_CLICKED, so this first choice does not run Command.
  if (!radios_.empty()) SendMessageW(radios_[0], BM_SETCHECK, BST_CHECKED, 0);

  // The report panel, its column headings, and the buttons below it.
  constexpr Rect kHeadingPlaces[] = {
      {463, 56, 110, 15}, {576, 56, 38, 15}, {616, 55, 62, 15}, {680, 55, 62, 15}, {768, 56, 48, 15}};
  static_assert(std::size(kHeadingPlaces) == kReportColumnHeadings.size());
  for (size_t i = 0; i < kReportColumnHeadings.size(); ++i) {
    addLabel(ToolText(kReportColumnHeadings[i]), kHeadingPlaces[i]);
  }
  // Horizontal scrolling instead of wrapping keeps each report line on one row, so its
  // tab-separated columns stay under the headings. ES_NOHIDESEL shows the selection even without
  // the focus.
  report_ = AddControl(
      L"EDIT", L"",
      ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_VSCROLL | WS_HSCROLL,
      kReportId, {464, 72, 353, 505}, nullptr, WS_EX_CLIENTEDGE);
  // The panel holds every line of a long session; the default limit is 30,000 characters.
  SendMessageW(report_, EM_SETLIMITTEXT, 0, 0);
  addButton("ClearButton");
  addButton("CleanButton");
  addButton("ValidateAllButton");
  addButton("RunAllBenchmarksButton");

  // The right-hand column, then Bench Test and Close below it.
  for (const LabelledEdit& row : kRightColumn) {
    addLabel(row.label, row.labelPlace);
    addEdit(row.edit, row.editPlace, row.readOnly);
  }
  addButton("BenchTestButton");
  AddControl(L"BUTTON", ControlCaption("Close"), WS_TABSTOP | BS_PUSHBUTTON, kCloseId, {870, 616, 75, 25});
}

// Also called when the DPI changes, hence the deletions. The controls still hold the old handles
// afterwards, so Layout must follow to hand out the new ones.
void MainWindow::CreateFonts() {
  if (font_ != nullptr) DeleteObject(font_);
  if (serifFont_ != nullptr) DeleteObject(serifFont_);
  if (closeGlyph_ != nullptr) DestroyIcon(closeGlyph_);
  font_ = CreateNameFittingFont(dpi_, host_->CandidateNames());
  // A negative height asks for the height of the characters without the internal leading: 8 points
  // at 96 DPI are 10.67 pixels, rounded to -11.
  serifFont_ = CreateFontW(-MulDiv(8, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_ROMAN,
                           L"Times New Roman");
  closeGlyph_ = CloseGlyph(Scale(16, dpi_));
}

// Turns the design places into pixels for the current dpi_. It can be repeated at will, because it
// starts from the recorded places and not from where the controls are now.
void MainWindow::Layout() {
  const SIZE outer = WindowSizeForClient(Scale(kClientWidth, dpi_), Scale(kClientHeight, dpi_), kWindowStyle,
                                         kWindowExtendedStyle, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const Placed& item : placed_) {
    const bool serif = item.control == buttons_[WindowButtonPosition("ValidateAllButton")];
    SendMessageW(item.control, WM_SETFONT, reinterpret_cast<WPARAM>(serif ? serifFont_ : font_), FALSE);
    int width = Scale(item.place.width, dpi_), height = Scale(item.place.height, dpi_);
    FitText(item, width, height);
    // The position is relative to the control's parent, so the radio buttons move with their page.
    // Leaving the Z order alone preserves the Tab order.
    SetWindowPos(item.control, nullptr, Scale(item.place.left, dpi_), Scale(item.place.top, dpi_), width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // CreateFonts has replaced the icon, so the button needs the new handle.
  SendMessageW(GetDlgItem(window_, kCloseId), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(closeGlyph_));
  SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // The stops are converted with the DPI and the font, so they are worked out again from the
  // points. The list is empty until the first call of SetTabStops.
  if (!tabStopsPt_.empty()) SetTabStops(tabStopsPt_);
  // The loop above has put the list's page back at its top; this restores the scroll position,
  // limited to the new range.
  ScrollList(listScroll_);
  InvalidateRect(window_, nullptr, TRUE);
}

// Takes the scaled design size in width and height. kGrow may enlarge it and never shrinks it;
// kCut leaves the size alone and shortens the text instead.
void MainWindow::FitText(const Placed& item, int& width, int& height) {
  if (item.fit == Fit::kFixed) return;
  // A check box's or a radio button's text stands right of its mark.
  const bool button = item.fit == Fit::kCut || item.control == checkBox_;
  const int mark = button ? MetricForDpi(SM_CXMENUCHECK, dpi_) + Scale(4, dpi_) : 0;
  if (item.fit == Fit::kGrow) {
    // A label shows '&' as written, so it is measured with DT_NOPREFIX; in a button's caption the
    // '&' marks a mnemonic and takes no room.
    const SIZE need = TextSize(item.control, font_, WindowText(item.control), button ? 0 : DT_NOPREFIX);
    width = std::max(width, static_cast<int>(need.cx) + mark + Scale(2, dpi_));
    height = std::max(height, static_cast<int>(need.cy));
    return;
  }
  // A candidate's name that is wider than its column ends in "..."; its hint shows it whole.
  const auto index = static_cast<size_t>(GetDlgCtrlID(item.control) - kFirstRadioId);
  // An identifier below kFirstRadioId gives a negative difference, which becomes a huge size_t, so
  // this one test rejects both ends.
  if (index >= radioNames_.size()) return;
  const std::wstring& name = radioNames_[index];
  const int room = width - mark - Scale(2, dpi_);
  // Starts from the full name and not from the control's text, so a name cut at one DPI can come
  // back whole at another.
  std::wstring shown = name;
  const auto wide = [&](const std::wstring& text) {
    return TextSize(item.control, font_, text, DT_SINGLELINE | DT_NOPREFIX).cx > room;
  };
  // Characters are dropped until the rest fits together with the dots. If not even one fits, the
  // dots stand alone.
  if (wide(shown)) {
    while (!shown.empty() && wide(shown + L"...")) shown.pop_back();
    shown += L"...";
  }
  SetWindowTextW(item.control, WithoutMnemonicText(shown).c_str());
}

// Sets the bar, the page and listScroll_ together, so callers may pass a position out of range:
// with a page of 700 pixels in a view of 573 the limit is 127, and a request for 200 becomes 127.
void MainWindow::ScrollList(int position) {
  RECT view;
  GetClientRect(list_, &view);
  RECT page;
  GetWindowRect(listPage_, &page);
  const int range = std::max(0L, (page.bottom - page.top) - view.bottom);
  listScroll_ = std::clamp(position, 0, static_cast<int>(range));
  // The system takes the thumb's size from the view's share of the page, and hides the bar when
  // the view is taller than the page.
  SCROLLINFO info{sizeof info,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  static_cast<int>(page.bottom - page.top),
                  static_cast<UINT>(view.bottom),
                  listScroll_,
                  0};
  SetScrollInfo(list_, SB_VERT, &info, TRUE);
  SetWindowPos(listPage_, nullptr, 0, -listScroll_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::ShowRadio(int index) {
  if (index < 0 || index >= static_cast<int>(radios_.size())) return;
  RECT view, radio, page;
  GetClientRect(list_, &view);
  GetWindowRect(radios_[static_cast<size_t>(index)], &radio);
  GetWindowRect(listPage_, &page);
  // Both rectangles are in screen coordinates; their difference is the place within the page,
  // whatever the scroll position.
  const int top = radio.top - page.top, bottom = radio.bottom - page.top;
  if (top < listScroll_) {
    ScrollList(top);
  } else if (bottom > listScroll_ + view.bottom) {
    ScrollList(bottom - view.bottom);
  }
}

void MainWindow::SetTabStops(const std::vector<int>& points) {
  tabStopsPt_ = points;
  // Tab stops are in dialog template units: a quarter of the font's average character width.
  HDC dc = GetDC(report_);
  HGDIOBJ old = SelectObject(dc, font_);
  SIZE extent;
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent);
  SelectObject(dc, old);
  ReleaseDC(report_, dc);
  // The 52 letters are averaged with rounding: a width of 312 gives 312 / 26 = 12, then (12 + 1) /
  // 2 = 6 pixels.
  const int averageWidth = std::max(1, static_cast<int>((extent.cx / 26 + 1) / 2));
  std::vector<int> units;
  // Points become pixels and then quarter widths: 72 points at 96 DPI are 96 pixels, and with an
  // average width of 6 that is 96 * 4 / 6 = 64 units.
  for (int point : points) units.push_back(MulDiv(MulDiv(point, dpi_, 72), 4, averageWidth));
  // The edit control does not redraw for new stops, hence the InvalidateRect after it.
  SendMessageW(report_, EM_SETTABSTOPS, units.size(), reinterpret_cast<LPARAM>(units.data()));
  InvalidateRect(report_, nullptr, TRUE);
}

void MainWindow::PrepareUnattendedRun() {
  // Painted while it takes no input, then open for input again: clicks queue behind the run.
  ShowWindow(window_, SW_SHOW);
  EnableWindow(window_, FALSE);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit message has been removed from the queue here, so it is posted again for the main
      // message loop to find.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  UpdateWindow(window_);
  EnableWindow(window_, TRUE);
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // CreateWindowExW has not returned yet, so window_ is set here: OnMessage passes it on to
  // DefWindowProcW during creation. Messages that arrive even earlier find no owner and get the
  // default handling.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  MainWindow* self = Owner(window);
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MainWindow* self = Owner(window);
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->OnListMessage(window, message, wParam, lParam);
}

// Serves both the frame and the page; the handle passed in tells them apart.
LRESULT MainWindow::OnListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The radio buttons' clicks and colours are the window's.
      return SendMessageW(window_, message, wParam, lParam);
    case WM_VSCROLL: {
      // The scroll bar belongs to the frame, not to the page inside it.
      if (list != list_) break;
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      // nTrackPos holds the full 32-bit thumb position, while the message itself carries 16 bits
      // of it.
      GetScrollInfo(list_, SB_VERT, &info);
      int position = listScroll_;
      const int line = Scale(kRadioHeight, dpi_);
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          position -= line;
          break;
        case SB_LINEDOWN:
          position += line;
          break;
        case SB_PAGEUP:
          position -= static_cast<int>(info.nPage);
          break;
        case SB_PAGEDOWN:
          position += static_cast<int>(info.nPage);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          position = info.nTrackPos;
          break;
        case SB_TOP:
          position = 0;
          break;
        case SB_BOTTOM:
          position = info.nMax;
          break;
        default:
          break;
      }
      ScrollList(position);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch of 120 moves three lines, 51 pixels at 96 DPI. Multiplying before dividing keeps
      // the small steps of fine wheels: 40 moves 17 pixels. Turning the wheel forward is positive
      // and scrolls up.
      ScrollList(listScroll_ - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * Scale(kRadioHeight, dpi_) / WHEEL_DELTA);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(list, message, wParam, lParam);
}

// Gives the report and the edit boxes their background. The returned brush fills the control, and
// the text and background colours set in the device context apply to the characters, so both must
// use the same colour.
LRESULT MainWindow::ControlColour(HDC dc, HWND control, bool editable) {
  std::optional<EditColour> colour;
  if (control == report_) colour = EditColour::InfoTip;
  // Null while no state has been shown yet; the boxes then take the InfoTip colour.
  const WindowState* shown = presenter_.Shown();
  for (size_t i = 0; i < editBoxes_.size() && !colour; ++i) {
    if (control == editBoxes_[i])
      colour = shown != nullptr ? shown->editBoxes[i].colour : EditColour::InfoTip;
  }
  if (!colour) {
    return editable ? DefWindowProcW(window_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(control))
                    : DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(control));
  }
  // One brush is made for each colour at its first use and kept, because the control does not take
  // ownership of it; the destructor deletes them.
  HBRUSH& brush = brushes_[*colour];
  if (brush == nullptr) brush = CreateSolidBrush(ColourRef(EditBackground(*colour)));
  SetTextColor(dc, ColourRef(kEditText));
  SetBkColor(dc, ColourRef(EditBackground(*colour)));
  return reinterpret_cast<LRESULT>(brush);
}

void MainWindow::DrawToolButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  // The face is filled afresh each time. DrawFocusRect inverts pixels, so drawing it over an old
  // one would erase it.
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  if (pressed) DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
  const int size = Scale(16, dpi_);
  // Centres the glyph and shifts it by one pixel while pressed: in a button 23 wide, (23 - 16) / 2
  // gives 3, or 4 when pressed.
  const int left = (rect.left + rect.right - size) / 2 + (pressed ? 1 : 0);
  const int top = (rect.top + rect.bottom - size) / 2 + (pressed ? 1 : 0);
  // Any identifier other than Save and Print gets the About glyph, so a further owner-drawn button
  // needs its own case here.
  const Glyph glyph = item.CtlID == kSaveId    ? Glyph::kSave
                      : item.CtlID == kPrintId ? Glyph::kPrint
                                               : Glyph::kAbout;
  DrawGlyph(dc, glyph, left, top, size);
  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = rect;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(dc, &focus);
  }
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kStateMessage:
      Render();
      return 0;
    case kCallMessage:
      WorkbenchThread::ServeCall(lParam);
      return 0;
    case kRunEndedMessage:
      RunEnded();
      return 0;
    case kCommandLineMessage:
      StartRun(std::nullopt);
      return 0;
    case WM_TIMER:
      if (wParam == kNoteTimer) {
        // A Windows timer repeats until it is killed, and the note should expire once.
        KillTimer(window_, kNoteTimer);
        presenter_.NoteExpired();
        RenderStatus();
      }
      return 0;
    case WM_COMMAND:
      // A shortcut's command (code 1, no control) acts as a click on what it stands for.
      Command(LOWORD(wParam), HIWORD(wParam) == 1 && lParam == 0 ? BN_CLICKED : HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        const auto control = reinterpret_cast<HWND>(header->idFrom);
        // Static because the tooltip reads the text through the pointer after this handler has
        // returned. If no case below fills it, it stays empty and no hint appears.
        static std::wstring text;
        text.clear();
        if (control == GetDlgItem(window_, kSaveId)) text = L"Save Results";
        if (control == GetDlgItem(window_, kPrintId)) text = L"Print Results";
        for (size_t i = 0; i < buttons_.size(); ++i) {
          if (control == buttons_[i]) text = ToolText(presenter_.ButtonHint(i));
        }
        for (size_t i = 0; i < radios_.size(); ++i) {
          // The whole name of one cut to its column.
          if (control == radios_[i] && WindowText(control) != WithoutMnemonicText(radioNames_[i])) {
            text = radioNames_[i];
          }
        }
        info->lpszText = text.data();
        return 0;
      }
      break;
    }
    case WM_DRAWITEM:
      DrawToolButton(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLOREDIT:
      return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), true);
    // Read-only edit boxes send this message instead of WM_CTLCOLOREDIT, so the report and the
    // read-only boxes are coloured through here.
    case WM_CTLCOLORSTATIC:
      return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), false);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      RECT panel{0, 0, Scale(kPanel.width, dpi_), Scale(kPanel.height, dpi_)};
      DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_DPICHANGED: {
      // The new DPI must be in place before the fonts and the layout are made from it. The
      // suggested rectangle supplies the position; Layout then sets the size itself without moving
      // the window.
      dpi_ = HIWORD(wParam);
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      CreateFonts();
      Layout();
      return 0;
    }
    case WM_CLOSE:
      // The default handling would destroy the window at once; here Close takes charge of the
      // request.
      Close();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(exitCode_);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace strlenbv::win32
