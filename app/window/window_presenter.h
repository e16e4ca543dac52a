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

// A run's button reads this while the run lasts, and its hint says how to stop the run. The other
// run buttons are disabled meanwhile, with a hint that says why.
inline constexpr char kRunButtonCaption[] = "Running";
inline constexpr char kRunButtonStopHint[] = "Click or press Esc to stop the run after the current candidate";
inline constexpr char kBusyHint[] = "A run is going: click \"Running\" or press Esc to stop it first";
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
  // The entry of the list whose check mark the view shows (the list stays where the user scrolled it);
  // -1 leaves the list as it is, while the user's last choice has yet to reach the workbench.
  int checkedIndex = -1;
};

// The small commands: Clear, Clean, a choice in the candidate list, the error dialog's check box.
// Clicked during a run, they wait for its end, and the status line lists them meanwhile.
struct SmallCommand {
  enum class Kind {
    kClear,
    kClearBeforeRun,  // a Clear clicked during a run: the lines from before the run go, the run's stay
    kClean,
    kSelect,       // value: the entry's index
    kErrorDialog,  // value: 1 checked, 0 not
  };
  Kind kind;
  int value = 0;
  friend bool operator==(const SmallCommand&, const SmallCommand&) = default;
};

class WindowPresenter {
 public:
  // `candidateNames` are the list's entries, for the status line's "... for the next run".
  explicit WindowPresenter(std::vector<std::string> candidateNames = {})
      : candidateNames_(std::move(candidateNames)) {}

  // Takes the newest state and says what the view must redraw; the first state changes everything.
  // The radio list's check follows state.itemIndex each time.
  WindowChanges Show(std::shared_ptr<const WindowState> state);
  // The state shown last; nullptr before the first.
  const WindowState* Shown() const { return shown_.get(); }
  // The same, held: a run may replace the state shown while a dialog works with this one.
  std::shared_ptr<const WindowState> HeldShown() const { return shown_; }
  // The hint of the button at `position`: how to stop the run while it reads "Running", why another
  // run's button is disabled meanwhile.
  std::string ButtonHint(size_t position) const;
  // Whether the button at `position` takes clicks: during a run, of the run buttons only the one that
  // started the run (it reads "Running" once the run shows).
  bool ButtonEnabled(size_t position) const;

  // A run button was clicked (nullopt: the command-line run, which has no button).
  enum class RunClick {
    kStart,    // queue the run's command, then RunEnded behind it
    kStop,     // the button of the run under way: ask the workbench to stop (first request only)
    kIgnored,  // another run's button (disabled, its click came all the same): nothing starts, a note
               // says so (start the note's timer)
  };
  RunClick ClickRun(std::optional<size_t> button);
  // The run's command and its last state have reached the window. Returns what was clicked during the
  // run, to queue now in this order: the choice, the check box, Clear (of the lines from before the
  // run), then Clean.
  std::vector<SmallCommand> RunEnded();
  // A small command was clicked: returns it to queue now, or nullopt during a run, when it waits for
  // the run's end (the status line says so).
  std::optional<SmallCommand> Click(SmallCommand command);
  // Returns true for the first request of a run under way: the view then asks the workbench to stop.
  // Between runs (Esc with nothing going) it returns false.
  bool RequestStop();
  bool RunGoing() const { return runGoing_; }
  bool StopRequested() const { return stopRequested_; }

  // A short note in the status line for kNoteMilliseconds, in place of the progress.
  void ShowNote(std::string note) { note_ = std::move(note); }
  void NoteExpired() { note_.clear(); }
  // The status line: a note, else "Stopping ..." or the progress of the run under way as the run
  // driver last counted it, with what is to be done after the run, else what became of the last run
  // that was stopped.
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

  const std::vector<std::string> candidateNames_;
  std::shared_ptr<const WindowState> shown_;
  bool runGoing_ = false;
  std::optional<size_t> runButton_;  // the button that started the run going; none for the command line
  // What was clicked during the run and is done once it has ended.
  struct AfterRun {
    bool clear = false;
    bool clean = false;
    int selection = -1;
    int errorDialog = -1;  // the check box's state to come: 0, 1, or -1 for no change
  } afterRun_;
  // The entry the user checked last until the workbench shows it selected: a run does not take the
  // check mark from it.
  int chosenIndex_ = -1;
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
