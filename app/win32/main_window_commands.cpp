// The main window's handlers: each queues its command to the workbench's worker thread; and the
// rendering of the states the worker copies.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commdlg.h>

#include <stdexcept>

#include "app/win32/about_window.h"
#include "app/win32/control_ids.h"
#include "app/win32/main_window.h"
#include "app/win32/message_boxes.h"
#include "app/win32/report_printing.h"
#include "app/win32/win32_text.h"
#include "app/window/window_keys.h"
#include "platform/win32/wide_text.h"

namespace strlenbv::win32 {
namespace {

// The folder that holds the program file.
std::wstring ProgramFolder() {
  // A failed call returns length 0, which leaves the path empty and so gives an empty folder.
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The view's first visible line, which a change of the text keeps.
struct ReportView {
  // Lives around one change of the text: the constructor notes the position and stops drawing, the
  // destructor scrolls back and draws once. It must be made before the text changes and go out of
  // scope after.
  explicit ReportView(HWND report) : report_(report) {
    first_ = static_cast<int>(SendMessageW(report_, EM_GETFIRSTVISIBLELINE, 0, 0));
    horizontal_ = GetScrollPos(report_, SB_HORZ);
    SendMessageW(report_, WM_SETREDRAW, FALSE, 0);
  }
  ~ReportView() {
    const int now = static_cast<int>(SendMessageW(report_, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(report_, EM_LINESCROLL, 0, first_ - now);
    SendMessageW(report_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, horizontal_), 0);
    SendMessageW(report_, WM_SETREDRAW, TRUE, 0);
    // Turning drawing back on doesn't paint what changed meanwhile, so the whole view is
    // invalidated.
    InvalidateRect(report_, nullptr, TRUE);
  }
  // A copy's destructor would scroll and turn drawing on a second time.
  ReportView(const ReportView&) = delete;
  ReportView& operator=(const ReportView&) = delete;

 private:
  HWND report_;
  int first_ = 0, horizontal_ = 0;
};

// Breaks go between the lines only: "a" and "b" give "a\r\nb", and no lines give an empty text.
// Whoever appends the result must put a break in front.
std::wstring Joined(const std::vector<std::string>& lines) {
  std::wstring text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += L"\r\n";
    text += EditText(lines[i]);
  }
  return text;
}

}  // namespace

// The presenter compares the new state with what it showed before, and only the parts it names are
// touched. Buttons and status line are gone through each time, but they skip what already matches.
void MainWindow::Render() {
  const std::shared_ptr<const WindowState> state = host_->TakeState();
  const WindowChanges changes = presenter_.Show(state);
  for (size_t i : changes.editTexts)
    SetWindowTextW(editBoxes_[i], ToolText(state->editBoxes[i].text).c_str());
  for (size_t i : changes.editColours) InvalidateRect(editBoxes_[i], nullptr, TRUE);
  for (size_t i : changes.buttons)
    SetWindowTextW(buttons_[i], ToolText(ButtonCaption(i, state->buttonCaptions[i])).c_str());
  // The list stays where the user scrolled it; only the check mark follows the run.
  const int index = changes.checkedIndex;
  if (index >= 0 && index < static_cast<int>(radios_.size()) &&
      SendMessageW(radios_[static_cast<size_t>(index)], BM_GETCHECK, 0, 0) != BST_CHECKED) {
    // Clears the other marks in the id range, so the radio ids must be consecutive: five
    // candidates use kFirstRadioId to kFirstRadioId + 4. Setting a mark this way sends no
    // BN_CLICKED, so no select command goes back to the worker.
    CheckRadioButton(listPage_, kFirstRadioId, kFirstRadioId + static_cast<int>(radios_.size()) - 1,
                     kFirstRadioId + index);
  }
  if (changes.caption) SetWindowTextW(window_, ToolText(state->caption).c_str());
  // Must come before the scroll to the top, because ReportView puts the old position back when the
  // text changes.
  RenderReport(changes.report);
  if (changes.scrollReportToTop) {
    // The caret to the very start, and the view to it: the top of the ranking shows.
    SendMessageW(report_, EM_SETSEL, 0, 0);
    SendMessageW(report_, EM_SCROLLCARET, 0, 0);
    SendMessageW(report_, WM_HSCROLL, SB_LEFT, 0);
  }
  RenderButtons();
  RenderStatus();
}

void MainWindow::RenderButtons() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const bool enabled = presenter_.ButtonEnabled(i);
    // Leaves a button alone when it already has the wanted state, which spares a repaint.
    if ((IsWindowEnabled(buttons_[i]) != FALSE) == enabled) continue;
    // A button that is disabled while it has the focus would leave the keyboard nowhere.
    if (!enabled && GetFocus() == buttons_[i]) SendMessageW(window_, WM_NEXTDLGCTL, 0, FALSE);
    EnableWindow(buttons_[i], enabled ? TRUE : FALSE);
  }
}

void MainWindow::RenderReport(const ReportChange& change) {
  switch (change.kind) {
    case ReportChange::Kind::kNone:
      return;
    case ReportChange::Kind::kAppend: {
      // New lines below the old ones: the view stays where the user left it.
      ReportView view(report_);
      const int end = GetWindowTextLengthW(report_);
      // An empty selection at the end makes EM_REPLACESEL insert there instead of overwriting what
      // the user had selected.
      SendMessageW(report_, EM_SETSEL, end, end);
      const std::wstring text = L"\r\n" + Joined(change.lines);
      SendMessageW(report_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
      return;
    }
    case ReportChange::Kind::kReplace: {
      ReportView view(report_);
      SetWindowTextW(report_, Joined(change.lines).c_str());
      return;
    }
  }
}

void MainWindow::RenderStatus() {
  const std::wstring text = ToolText(presenter_.StatusText());
  wchar_t shown[512] = L"";
  GetWindowTextW(status_, shown, static_cast<int>(std::size(shown)));
  // Compares with the control's own text to avoid redrawing an unchanged line. A text beyond the
  // 511 characters read back counts as changed and is set again.
  if (text != shown) SetWindowTextW(status_, text.c_str());
}

// Ids are tested as ranges first, radios and then window buttons, where the offset from the first
// id is the index into the array; the remaining ids stand alone.
void MainWindow::Command(int id, int code) {
  if (id >= kFirstRadioId && id < kFirstRadioId + static_cast<int>(radios_.size())) {
    // Moving the focus only calls ShowRadio; a click is what selects the candidate.
    if (code == BN_SETFOCUS) ShowRadio(id - kFirstRadioId);
    if (code == BN_CLICKED) ClickSmall({SmallCommand::Kind::kSelect, id - kFirstRadioId});
    return;
  }
  if (code != BN_CLICKED) return;
  if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<int>(kWindowButtons.size())) {
    const auto position = static_cast<size_t>(id - kFirstButtonId);
    const std::string_view name = kWindowButtons[position].name;
    if (kWindowButtons[position].startsRun) {
      StartRun(position);
    } else if (name == "ClearButton") {
      ClickSmall({SmallCommand::Kind::kClear});
    } else if (name == "CleanButton") {
      ClickSmall({SmallCommand::Kind::kClean});
    }
    return;
  }
  switch (id) {
    case kShowErrorDialogId:
      ClickSmall({SmallCommand::Kind::kErrorDialog,
                  SendMessageW(checkBox_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0});
      return;
    case kSaveId: {
      // Save and Print act on the lines the window shows, at once, also during a run.
      Render();
      const std::string proposed = presenter_.Shown()->resultsLogName;  // a run may replace the state
      try {
        const std::string fileName = AskSaveFileName(proposed);
        // An empty name means the user cancelled; a dialog that failed throws and ends in the
        // error box below.
        if (fileName.empty()) return;
        // What the window shows once the dialog has closed.
        Render();
        SaveReport(fileName, presenter_.Shown()->reportLines, SystemMachineTexts());
      } catch (const std::exception& error) {
        ShowErrorBox(window_, error.what());
      }
      return;
    }
    case kPrintId: {
      Render();
      // Held here: a run may replace the state shown while the print dialog is open.
      const std::shared_ptr<const WindowState> state = presenter_.HeldShown();
      try {
        PrintReport(state->reportLines);
      } catch (const std::exception& error) {
        ShowErrorBox(window_, error.what());
      }
      return;
    }
    case kAboutId:
      ShowAbout();
      return;
    case kCloseId:
    case kQuitId:
      // Posted, so this handler has returned before the window deals with the close.
      PostMessageW(window_, WM_CLOSE, 0, 0);
      return;
    case kStopRunId:
      StopRun();
      return;
    default:
      return;
  }
}

void MainWindow::StartRun(std::optional<size_t> button) {
  switch (presenter_.ClickRun(button)) {
    case WindowPresenter::RunClick::kStop:
      StopRun();
      return;
    case WindowPresenter::RunClick::kIgnored:
      // Setting the timer again under the same id restarts it, so another ignored click gives the
      // note its full time.
      SetTimer(window_, kNoteTimer, kNoteMilliseconds, nullptr);
      RenderStatus();
      return;
    case WindowPresenter::RunClick::kStart:
      // The callback holds the window handle, not this object, and only posts a message, so the
      // end of the run is handled in the window's own message loop.
      host_->QueueRun(button, [window = window_] { PostMessageW(window, kRunEndedMessage, 0, 0); });
      RenderButtons();
      RenderStatus();
      return;
  }
}

void MainWindow::ClickSmall(SmallCommand command) {
  // With nullopt nothing is queued here, but the status line is still brought up to date.
  // RunEnded() queues whatever commands the presenter returns after a run.
  if (const std::optional<SmallCommand> now = presenter_.Click(command)) host_->Queue(*now);
  RenderStatus();
}

void MainWindow::RunEnded() {
  for (const SmallCommand& command : presenter_.RunEnded()) host_->Queue(command);
  RenderButtons();
  RenderStatus();
}

void MainWindow::StopRun() {
  if (presenter_.RequestStop()) host_->RequestStop();
  RenderStatus();
}

// Closing can take two passes: the first queues a command behind the run, and that command
// approves the close and posts WM_CLOSE again.
void MainWindow::Close() {
  WindowPresenter::CloseStep step = presenter_.CloseRequested();
  if (step == WindowPresenter::CloseStep::kAskStopAndQuit) {
    // The second button is the default, so pressing Enter at once answers No.
    const int answer = MessageBoxW(window_, ToolText(kStopAndQuitQuestion).c_str(), L"StrLenBV",
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // The message box lets other messages through while it is open, so the presenter decides the
    // step anew from the answer.
    step = presenter_.StopAndQuitAnswered(answer == IDYES);
    // Without this request the queued close would wait for the run to finish by itself.
    if (step == WindowPresenter::CloseStep::kQueueClose) host_->RequestStop();
  }
  switch (step) {
    case WindowPresenter::CloseStep::kClose:
      DestroyWindow(window_);
      return;
    case WindowPresenter::CloseStep::kQueueClose:
      // Closing is a command like any other: it comes after the run in progress.
      host_->Queue([this](Workbench&) {
        // The queued command runs on the worker thread, while the presenter is used on the window
        // thread; the approval goes back there and is recorded before WM_CLOSE is posted.
        host_->CallOnGui([this] {
          presenter_.CloseApproved();
          PostMessageW(window_, WM_CLOSE, 0, 0);
        });
      });
      return;
    default:
      return;
  }
}

std::string MainWindow::AskSaveFileName(const std::string& proposedName) {
  // The buffer carries the proposed name into the dialog and the chosen path out. The copy stops
  // one character short of its size, so a terminating zero remains.
  std::wstring file(32768, L'\0');
  const std::wstring proposed = ToolText(proposedName);
  std::copy(proposed.begin(),
            proposed.begin() + static_cast<std::ptrdiff_t>(std::min(proposed.size(), file.size() - 1)),
            file.begin());
  const std::wstring folder = ProgramFolder();
  // Pairs of caption and pattern, each ended by a zero, with one more zero to end the list. The
  // zeros are added as characters because a literal would be cut at the first.
  const std::wstring filter = ToolText(kTextFilesFilter) + L'\0' + L"*.TXT" + L'\0' +
                              ToolText(kHtmlReportFilter) + L'\0' + L"*.html" + L'\0' + L'\0';
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR |
                 OFN_PATHMUSTEXIST;
  if (!GetSaveFileNameW(&dialog)) {
    // The dialog returns FALSE for both cancel and failure; error 0 means the user cancelled.
    const DWORD error = CommDlgExtendedError();
    if (error != 0) throw std::runtime_error("The save dialog failed (error " + std::to_string(error) + ")");
    return {};
  }
  // c_str() drops the unused rest of the buffer. The filter index counts from 1, so 2 is the HTML
  // pair.
  return SaveFileName(Utf8Text(file.c_str()), dialog.nFilterIndex == 2);
}

void MainWindow::PrintReport(const std::vector<std::string>& lines) {
  PrintReportLines(window_, lines, tabStopsPt_);
}

void MainWindow::ShowAbout() {
  ShowAboutWindow(instance_, window_, dpi_);
}

}  // namespace strlenbv::win32
