// TMainForm: the main window. It renders the workbench state and turns input into workbench commands,
// which run on the workbench's worker thread in the order they were given.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line_switches.h"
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
  TMainForm(std::vector<CandidateRow> candidates, CommandLineSwitches switches, QWidget* parent = nullptr);
  ~TMainForm() override;

  WorkbenchHost& Host() { return *host_; }
  TAboutForm& AboutForm() { return *aboutForm_; }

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
  // The unattended modes, once the window is shown: C, then B or else V.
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

  // GUI-thread parts of the commands.
  std::string AskSaveFileName(const std::string& proposedName);
  void PrintReport(const std::vector<std::string>& lines);

  std::unique_ptr<WorkbenchHost> host_;
  CommandLineSwitches switches_;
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
