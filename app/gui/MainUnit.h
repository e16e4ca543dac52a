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
class QPrinter;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;

namespace strlenbv {

class TAboutForm;

// A run's button reads "Running" while the run lasts, and its hint says how to stop the run.
inline constexpr char kRunningCaption[] = "Running";
inline constexpr char kStopHint[] = "Click to stop the run after the current candidate";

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

  // The window at its designed size when that fits `available` (a screen's free area), else smaller,
  // with the client area in a scroll area so that every control stays reachable.
  void FitToScreen(const QSize& available);

  // True from a click that started a run to the run's end; other runs' clicks are ignored meanwhile.
  bool RunGoing() const { return runGoing_; }

  // Where Print goes: the default printer, or an error when there is none. Tests print to a file.
  std::function<std::unique_ptr<QPrinter>()> makePrinter;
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

 private:
  void CreateControls();
  void CreateRightColumn();
  void ConnectControls();
  // Shows the newest workbench state; only what changed since the last one is touched, so text a
  // user typed into an edit box stays until the workbench writes that box.
  void Render();
  void RenderReport(const WorkbenchState& state);
  void CentreOnDesktop();
  void ConnectWorkbench();
  void SetTabStops(const std::vector<int>& points);
  void PrepareUnattendedRun();

  // Runs: one at a time. A click on the button that reads "Running" asks the run to stop; a click on
  // another run button while a run is going starts nothing and says so in the status line.
  void StartRun(QPushButton* button, std::function<void(Workbench&)> command);
  // The run of a button through the workbench's one entry.
  void RunButton(const char* button, RunKind command, bool all);
  void RunEnded();
  void StopRun();
  bool AskStopAndQuit();
  // A short note in the status line, in place of the progress for a few seconds.
  void ShowNote(const QString& note);
  void RenderStatus();
  // Follows the run's progress through the rendered states; keeps what a stopped run did.
  void TrackProgress();
  QPushButton* ButtonNamed(const char* name) const;

  // GUI-thread parts of the commands.
  std::string AskSaveFileName(const std::string& proposedName);
  void PrintReport(const std::vector<std::string>& lines);

  std::unique_ptr<WorkbenchHost> host_;
  std::vector<int> tabStopsPt_;  // the report panel's, in points
  TAboutForm* aboutForm_ = nullptr;
  std::shared_ptr<const WorkbenchState> shown_;
  bool closeApproved_ = false;
  bool quitRequested_ = false;
  bool runGoing_ = false;
  bool stopRequested_ = false;
  RunProgress lastProgress_;  // the last progress of the run under way, as the worker reported it
  QString note_, lastRunText_;
  QTimer* noteTimer_ = nullptr;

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
