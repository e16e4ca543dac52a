// The main window's handlers. A command of the workbench runs on its worker thread; a small command
// clicked during a run waits for the run's end, and the status line says so. Save, Print and About
// act at once.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "app/gui/AboutUnit.h"
#include "app/gui/MainUnit.h"
#include "app/gui/message_boxes.h"
#include "app/gui/report_printing.h"
#include "app/gui/save_folder.h"

namespace strlenbv {

void TMainForm::FunctionSelectionRadioGroupClick() {
  ClickSmall({SmallCommand::Kind::kSelect, FunctionSelectionRadioGroup->checkedId()});
}

void TMainForm::ValidateButtonClick() {
  RunButton(WindowButtonPosition("ValidateButton"));
}

void TMainForm::ValidateAllButtonClick() {
  RunButton(WindowButtonPosition("ValidateAllButton"));
}

void TMainForm::BenchmarkButtonClick() {
  RunButton(WindowButtonPosition("BenchmarkButton"));
}

void TMainForm::RunAllBenchmarksButtonClick() {
  RunButton(WindowButtonPosition("RunAllBenchmarksButton"));
}

void TMainForm::BenchTestButtonClick() {
  RunButton(WindowButtonPosition("BenchTestButton"));
}

void TMainForm::AlignCheckButtonClick() {
  RunButton(WindowButtonPosition("AlignCheckButton"));
}

void TMainForm::CleanButtonClick() {
  ClickSmall({SmallCommand::Kind::kClean});
}

void TMainForm::ClearButtonClick() {
  ClickSmall({SmallCommand::Kind::kClear});
}

void TMainForm::ShowErrorDialogCheckBoxClick() {
  ClickSmall({SmallCommand::Kind::kErrorDialog, ShowErrorDialogCheckBox->isChecked() ? 1 : 0});
}

void TMainForm::ClickSmall(SmallCommand command) {
  if (const std::optional<SmallCommand> now = presenter_.Click(command)) host_->Queue(*now);
  RenderStatus();
}

void TMainForm::SaveButtonClick() {
  Render();
  const std::string proposed = presenter_.Shown()->resultsLogName;  // a copy: a run may replace the state
  const std::string fileName = AskSaveFileName(proposed);
  if (fileName.empty()) return;
  // What the window shows once the dialog has closed.
  Render();
  try {
    SaveReport(fileName, presenter_.Shown()->reportLines, SystemMachineTexts());
  } catch (const std::exception& error) {
    ShowErrorBox(this, error.what());
  }
}

std::string TMainForm::AskSaveFileName(const std::string& proposedName) {
  QFileDialog dialog(this);
  dialog.setObjectName("SaveDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({kTextFilesFilter, kHtmlReportFilter});
  dialog.setDirectory(DefaultSaveFolder());
  dialog.setSizeGripEnabled(true);
  if (!proposedName.empty()) dialog.selectFile(QString::fromStdString(proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return SaveFileName(dialog.selectedFiles().first().toStdString(),
                      dialog.selectedNameFilter() == kHtmlReportFilter);
}

void TMainForm::PrintSpeedButtonClick() {
  Render();  // the newest lines
  // Held here: a run may show newer lines, and replace the state shown, while the preview is open.
  const std::shared_ptr<const WindowState> state = presenter_.HeldShown();
  PrintReport(state->reportLines);
}

void TMainForm::PrintReport(const std::vector<std::string>& lines) {
  // The preview shows the pages; its Print button opens the system's print dialog (printer, pages,
  // copies, or a PDF file).
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(kPrintJobTitle);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName("PrintPreviewDialog");
  preview.setWindowTitle(QString("Print Results: ") + kPrintJobTitle);
  const PrintHeading heading = SystemPrintHeading();
  std::string failure;
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
    try {
      PrintReportPages(*target, lines, ReportRichEdit->font(), tabStopsPt_, heading);
    } catch (const std::exception& error) {
      failure = error.what();
    }
  });
  preview.exec();
  if (!failure.empty()) ShowErrorBox(this, failure);
}

void TMainForm::AboutSpeedButtonClick() {
  aboutForm_->ShowModal();
}

void TMainForm::CloseBitBtnClick() {
  close();
}

void TMainForm::HandleCommandLine() {
  StartRun(std::nullopt);
}

void TMainForm::RunButton(size_t position) {
  StartRun(position);
}

void TMainForm::StartRun(std::optional<size_t> button) {
  switch (presenter_.ClickRun(button)) {
    case WindowPresenter::RunClick::kStop:
      StopRun();
      return;
    case WindowPresenter::RunClick::kIgnored:
      noteTimer_->start();
      RenderStatus();
      return;
    case WindowPresenter::RunClick::kStart:
      host_->QueueRun(
          button, [this] { QMetaObject::invokeMethod(this, &TMainForm::RunEnded, Qt::QueuedConnection); });
      RenderRunButtons();
      RenderStatus();
      return;
  }
}

void TMainForm::RunEnded() {
  for (const SmallCommand& command : presenter_.RunEnded()) host_->Queue(command);
  RenderRunButtons();
  RenderStatus();
}

void TMainForm::StopRun() {
  if (presenter_.RequestStop()) host_->RequestStop();
  RenderStatus();
}

bool TMainForm::AskStopAndQuit() {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), kStopAndQuitQuestion,
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace strlenbv
