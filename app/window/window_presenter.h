// What the main window shows and decides, apart from any toolkit: the changes to draw for a new
// workbench state, the status line, what a click does while a run is going, and whether the window
// may close. A view draws what it is told and forwards its events here; the presenter lives on the
// window's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls.h"
#include "app/run_progress.h"
#include "app/window/window_state.h"

namespace strlenbv {

// A run's button reads this while the run lasts, and its hint says how to stop the run.
inline constexpr char kRunButtonCaption[] = "Running";
inline constexpr char kRunButtonStopHint[] = "Click to stop the run after the current candidate";
inline constexpr char kStopAndQuitQuestion[] = "Stop the run and quit?";
inline constexpr char kIgnoredClickNote[] = "Ignored: a run is going (click \"Running\" to stop it)";
// How long a note stands in the status line in place of the progress.
inline constexpr int kNoteMilliseconds = 4000;

// Colours of the edit boxes and the report panel: fixed, whatever the desktop theme, so that black
// text stays readable on the traffic-light colours and on the info-tip yellow.
struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb EditBackground(EditColour colour);
inline constexpr Rgb kEditText{0, 0, 0};

// How the report panel changes from the lines shown to the new ones.
struct ReportChange {
  enum class Kind { kNone, kAppend, kReplace };
  Kind kind = Kind::kNone;
  // kAppend: the lines to add below the shown ones, which the view keeps where the user scrolled them.
  // kReplace: every line; the view keeps its scroll position.
  std::vector<std::string> lines;
};

// What a view redraws for a new state: only what differs from the state it shows, so that text a user
// typed into an edit box stays until the workbench writes that box.
struct WindowChanges {
  std::vector<size_t> editTexts;    // positions in kWindowEditBoxes whose text changed
  std::vector<size_t> editColours;  // ... whose colour changed
  std::vector<size_t> buttons;      // positions in kWindowButtons whose caption (and so hint) changed
  bool caption = false;
  ReportChange report;
  // The caret to the report's very start and the view to it, so that the top of the ranking shows.
  bool scrollReportToTop = false;
};

class WindowPresenter {
 public:
  // Takes the newest state and says what the view must redraw; the first state changes everything.
  // The radio list's check follows state.itemIndex each time.
  WindowChanges Show(std::shared_ptr<const WindowState> state);
  // The state shown last; nullptr before the first.
  const WindowState* Shown() const { return shown_.get(); }
  // The hint of the button at `position`: how to stop the run while it reads "Running".
  std::string ButtonHint(size_t position) const;

  // A run button was clicked (nullopt: the command-line run, which has no button).
  enum class RunClick {
    kStart,    // queue the run's command, then RunEnded behind it
    kStop,     // the button of the run under way: ask the workbench to stop (first request only)
    kIgnored,  // another run's button: nothing starts, a note says so (start the note's timer)
  };
  RunClick ClickRun(std::optional<size_t> button);
  // The run's command and its last state have reached the window.
  void RunEnded();
  // Returns true for the first request of a run under way: the view then asks the workbench to stop.
  // Between runs (Esc with nothing going) it returns false.
  bool RequestStop();
  bool RunGoing() const { return runGoing_; }
  bool StopRequested() const { return stopRequested_; }

  // A short note in the status line for kNoteMilliseconds, in place of the progress.
  void ShowNote(std::string note) { note_ = std::move(note); }
  void NoteExpired() { note_.clear(); }
  // The status line: a note, else "Stopping ...", else the progress of the run under way as the run
  // driver last counted it, else what became of the last run that was stopped.
  std::string StatusText() const;

  // The window is asked to close (its close box, Close, the system menu).
  enum class CloseStep {
    kClose,           // approved before: let it close
    kIgnore,          // a close is already on its way, or the user chose to go on
    kAskStopAndQuit,  // a run is going: ask kStopAndQuitQuestion, answer with StopAndQuitAnswered
    kQueueClose,      // queue the close behind the workbench's commands; call CloseApproved from there
  };
  CloseStep CloseRequested();
  // Yes stops the run (the view asks the workbench when this returns kQueueClose) and quits after it.
  CloseStep StopAndQuitAnswered(bool yes);
  void CloseApproved() { closeApproved_ = true; }

 private:
  void TrackProgress();

  std::shared_ptr<const WindowState> shown_;
  bool runGoing_ = false;
  bool stopRequested_ = false;
  bool quitRequested_ = false;
  bool closeApproved_ = false;
  RunProgress lastProgress_;  // the last progress of the run under way, as the worker reported it
  std::string note_, lastRunText_;
};

// Save: the report's type is the file's name; the HTML filter gives a name without that extension one.
inline constexpr char kTextFilesFilter[] = "Text files (*.txt)";
inline constexpr char kHtmlReportFilter[] = "HTML report with charts (*.html)";
bool IsHtmlReportName(std::string_view fileName);
std::string SaveFileName(std::string chosen, bool htmlFilter);
// Writes the report panel's lines to `fileName`: the HTML report with charts for an .html or .htm
// name, else plain text lines ended by CR LF. Throws the file error.
void SaveReport(const std::string& fileName, const std::vector<std::string>& lines,
                const MachineTexts& texts);

// A failure message carries the failing string, up to tens of thousands of bytes of any value: a plain
// message box would grow past the screen. Such a text goes to a scrolling box.
bool FitsAMessageBox(std::string_view text);
// The tool's 8-bit texts are UTF-8 where the bytes are valid UTF-8 (system error texts), else one
// character per byte.
bool IsUtf8(std::string_view text);

// Print: one job of this title, each page headed by it and numbered "Page 2 of 5" at its foot.
inline constexpr char kPrintTitle[] = "StrLen Benchmark Results";
std::string PageNumberText(int page, int pages);
// The pages of `lines` at `perPage` lines each; an empty report prints one empty page.
int PageCount(size_t lines, int perPage);

}  // namespace strlenbv
