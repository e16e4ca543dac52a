// TMainForm: the main window. It renders the workbench state and turns input into workbench commands,
// which run on the workbench's worker thread in the order they were given.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/gui/workbench_host.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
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

  // GUI-thread parts of the commands.
  std::string AskSaveFileName(const std::string& proposedName);
  void PrintReport(const std::vector<std::string>& lines);

  std::unique_ptr<WorkbenchHost> host_;
  std::vector<int> tabStopsPt_;  // the report panel's, in points
  TAboutForm* aboutForm_ = nullptr;
  std::shared_ptr<const WorkbenchState> shown_;
  bool closeApproved_ = false;

  QToolButton* SaveAsSpeedButton = nullptr;
  QToolButton* PrintSpeedButton = nullptr;
  QToolButton* AboutSpeedButton = nullptr;
  QButtonGroup* FunctionSelectionRadioGroup = nullptr;
  QScrollArea* FunctionSelectionScrollArea = nullptr;
  QPlainTextEdit* ReportRichEdit = nullptr;
  QCheckBox* ShowErrorDialogCheckBox = nullptr;
  QPushButton* CloseBitBtn = nullptr;
  std::array<QLineEdit*, kEditBoxControls.size()> editBoxes_{};
  std::array<QPushButton*, kButtonControls.size()> buttons_{};
};

}  // namespace strlenbv
