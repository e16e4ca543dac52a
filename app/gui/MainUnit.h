// TMainForm: the main window. It renders the workbench state and turns input into workbench commands,
// which run on the workbench's worker thread in the order they were given.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/gui/workbench_host.h"
#include "app/window/window_presenter.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;

namespace strlenbv {

class TAboutForm;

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
  bool RunGoing() const { return presenter_.RunGoing(); }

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
  // Shows the newest workbench state; only what the presenter finds changed since the last one is
  // touched, so text a user typed into an edit box stays until the workbench writes that box.
  void Render();
  void RenderReport(const ReportChange& change, bool scrollToTop);
  void CentreOnDesktop();
  void ConnectWorkbench();
  void SetTabStops(const std::vector<int>& points);
  void PrepareUnattendedRun();

  // Runs: one at a time. A click on the button that reads "Running" (or Esc) asks the run to stop; the
  // other run buttons are disabled while a run is going.
  void StartRun(std::optional<size_t> button);
  // The run button at `position` in kWindowButtons was clicked.
  void RunButton(size_t position);
  void RunEnded();
  void StopRun();
  // Clear, Clean, the list and the check box: at once, or after the run.
  void ClickSmall(SmallCommand command);
  bool AskStopAndQuit();
  // The status line: where the run is, and what it will do once the run has ended.
  void RenderStatus();
  // The buttons' states and hints, from the captions shown and whether a run is going.
  void RenderRunButtons();
  QPushButton* ButtonNamed(const char* name) const;

  // Save and Print act on the lines the window shows, at once, also during a run.
  std::string AskSaveFileName(const std::string& proposedName);
  void PrintReport(const std::vector<std::string>& lines);

  std::unique_ptr<WorkbenchHost> host_;
  std::vector<int> tabStopsPt_;  // the report panel's, in points
  TAboutForm* aboutForm_ = nullptr;
  WindowPresenter presenter_;
  QTimer* noteTimer_ = nullptr;  // ends a note in the status line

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
  std::array<QLineEdit*, kWindowEditBoxes.size()> editBoxes_{};
  std::array<QPushButton*, kWindowButtons.size()> buttons_{};
};

}  // namespace strlenbv
