// TMainForm: the main window. It renders the workbench state and turns input into workbench commands,
// which run on the workbench's worker thread in the order they were given.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/gui/workbench_host.h"
#include "app/run_progress.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace strlenbv {

class TAboutForm;

// A run's button reads "Running" while the run lasts, and its hint says how to stop the run. The other
// run buttons are disabled meanwhile, with a hint that says why.
inline constexpr char kRunningCaption[] = "Running";
inline constexpr char kStopHint[] = "Click or press Esc to stop the run after the current candidate";
inline constexpr char kBusyHint[] = "A run is going: click \"Running\" or press Esc to stop it first";

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // `parameters` are the program's command-line parameters.
  TMainForm(std::vector<CandidateRow> candidates, std::vector<std::string> parameters,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  WorkbenchHost& Host() { return *host_; }
  TAboutForm& AboutForm() { return *aboutForm_; }

  // The report panel's tab stops in points, as start-up set them.
  const std::vector<int>& TabStops() const { return tabStopsPt_; }

  // The window at its designed size, with no scroll bar, when that and a window manager's frame fit
  // `available` (a screen's free area), else smaller, with the client area in a scroll area so that
  // every control stays reachable.
  void FitToScreen(const QSize& available);

  // True from a click that started a run to the run's end; the other run buttons are disabled meanwhile.
  bool RunGoing() const { return runGoing_; }

  // Ends the program after an unattended run.
  std::function<void(int exitCode)> exitProgram;

 public slots:
  void FunctionSelectionRadioGroupClick();
  void ValidateButtonClick();
  void ValidateAllButtonClick();
  void BenchmarkButtonClick();
  void RunAllBenchmarksButtonClick();
  void BenchTestButtonClick();
  void AlignCheckButtonClick();
  void CleanButtonClick();
  void ClearButtonClick();
  void SaveButtonClick();
  void PrintSpeedButtonClick();
  void AboutSpeedButtonClick();
  void CloseBitBtnClick();
  void ShowErrorDialogCheckBoxClick();
  // Posted by start-up when the program has parameters; runs the workbench's command-line modes.
  void HandleCommandLine();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void CreateRightColumn();
  void ConnectControls();
  // The keyboard (MainUnit_keyboard.cpp): mnemonics, shortcuts, the Tab order, accessible names.
  void CreateShortcuts();
  void SetTabOrder();
  void NameForAssistiveTools();
  // The glyphs drawn for the window's palette; again when the palette changes.
  void PaintGlyphs();
  // Shows the newest workbench state; only what changed since the last one is touched, so text a
  // user typed into an edit box stays until the workbench writes that box.
  void Render();
  void RenderReport(const WorkbenchState& state);
  void CentreOnDesktop();
  void ConnectWorkbench();
  void SetTabStops(const std::vector<int>& points);
  void PrepareUnattendedRun();

  // Runs: one at a time. A click on the button that reads "Running" (or Esc) asks the run to stop; the
  // other run buttons are disabled while a run is going.
  void StartRun(QPushButton* button, std::function<void(Workbench&)> command);
  // The run of a button through the workbench's one entry.
  void RunButton(const char* button, RunKind command, bool all);
  void RunEnded();
  void StopRun();
  bool AskStopAndQuit();
  // The status line: where the run is, and what it will do once the run has ended.
  void RenderStatus();
  QString StatusText() const;
  // The run buttons' states and hints, from the captions shown and whether a run is going.
  void RenderRunButtons();
  // Follows the run's progress through the rendered states; keeps what a stopped run did.
  void TrackProgress();
  QPushButton* ButtonNamed(const char* name) const;

  // Save and Print act on the lines the window shows, at once, also during a run.
  std::string AskSaveFileName(const std::string& proposedName);
  void SaveReport(const std::string& fileName, const std::vector<std::string>& lines);
  void PrintReport(const std::vector<std::string>& lines);

  std::unique_ptr<WorkbenchHost> host_;
  std::vector<int> tabStopsPt_;  // the report panel's, in points
  TAboutForm* aboutForm_ = nullptr;
  std::shared_ptr<const WorkbenchState> shown_;
  bool closeApproved_ = false;
  bool quitRequested_ = false;
  bool runGoing_ = false;
  bool stopRequested_ = false;
  QPushButton* runButton_ = nullptr;  // the button that started the run going; none for the command line
  RunProgress lastProgress_;          // the last progress of the run under way, as the worker reported it
  QString lastRunText_;
  // What was clicked during the run and is done once it has ended, as the status line lists it.
  struct AfterRun {
    bool clear = false;
    bool clean = false;
    int selection = -1;
    int errorDialog = -1;  // the check box's state to come: 0, 1, or -1 for no change
  } afterRun_;
  // The entry the user checked last until the workbench shows it selected: a run does not take the
  // check mark from it.
  int chosenIndex_ = -1;
  // The report's lines as the run in progress found them (worker thread only): a Clear clicked during
  // the run removes these and keeps the run's own.
  std::vector<std::string> linesBeforeRun_;

  QWidget* client_ = nullptr;  // holds every control at its designed place
  QScrollArea* clientScrollArea_ = nullptr;
  QLabel* RunStatusLabel = nullptr;

  QToolButton* SaveAsSpeedButton = nullptr;
  QToolButton* PrintSpeedButton = nullptr;
  QToolButton* AboutSpeedButton = nullptr;
  QButtonGroup* FunctionSelectionRadioGroup = nullptr;
  QPlainTextEdit* ReportRichEdit = nullptr;
  QCheckBox* ShowErrorDialogCheckBox = nullptr;
  QPushButton* CloseBitBtn = nullptr;
  std::array<QLineEdit*, kEditBoxControls.size()> editBoxes_{};
  std::array<QPushButton*, kButtonControls.size()> buttons_{};
};

}  // namespace strlenbv
