// The main window's handlers: each queues its command to the workbench's worker thread.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "app/gui/AboutUnit.h"
#include "app/gui/MainUnit.h"
#include "app/gui/report_printing.h"
#include "app/gui/save_folder.h"
#include "app/panel_report.h"
#include "app/text_file.h"

namespace strlenbv {
namespace {

const char* const kHtmlReportFilter = "HTML report with charts (*.html)";

bool IsHtmlReportName(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  return name.endsWith(".html", Qt::CaseInsensitive) || name.endsWith(".htm", Qt::CaseInsensitive);
}

}  // namespace

void TMainForm::FunctionSelectionRadioGroupClick() {
  const int index = FunctionSelectionRadioGroup->checkedId();
  host_->Queue([index](Workbench& workbench) { workbench.SetItemIndex(index); });
}

void TMainForm::ValidateButtonClick() {
  RunButton("ValidateButton", RunKind::Validate, false);
}

void TMainForm::ValidateAllButtonClick() {
  RunButton("ValidateAllButton", RunKind::Validate, true);
}

void TMainForm::BenchmarkButtonClick() {
  RunButton("BenchmarkButton", RunKind::Bench, false);
}

void TMainForm::RunAllBenchmarksButtonClick() {
  RunButton("RunAllBenchmarksButton", RunKind::Bench, true);
}

void TMainForm::BenchTestButtonClick() {
  RunButton("BenchTestButton", RunKind::BenchTest, true);
}

void TMainForm::AlignCheckButtonClick() {
  RunButton("AlignCheckButton", RunKind::AlignCheck, true);
}

void TMainForm::CleanButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.CleanButtonClick(); });
}

void TMainForm::ClearButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.ClearButtonClick(); });
}

void TMainForm::ShowErrorDialogCheckBoxClick() {
  const bool checked = ShowErrorDialogCheckBox->isChecked();
  host_->Queue([checked](Workbench& workbench) { workbench.ShowErrorDialogCheckBox.checked = checked; });
}

void TMainForm::SaveButtonClick() {
  host_->Queue([this](Workbench& workbench) {
    std::string fileName;
    const std::string proposed = workbench.ResultsLogName;
    host_->CallOnGui([&] { fileName = AskSaveFileName(proposed); });
    if (fileName.empty()) return;
    if (IsHtmlReportName(fileName)) {
      SaveText(fileName, PanelHtmlReport(workbench.ReportRichEdit.Lines(), SystemMachineTexts()));
    } else {
      SaveTextLines(fileName, workbench.ReportRichEdit.Lines());
    }
  });
}

std::string TMainForm::AskSaveFileName(const std::string& proposedName) {
  QFileDialog dialog(this);
  dialog.setObjectName("SaveDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({"Text files (*.txt)", kHtmlReportFilter});
  dialog.setDirectory(DefaultSaveFolder());
  dialog.setSizeGripEnabled(true);
  if (!proposedName.empty()) dialog.selectFile(QString::fromStdString(proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  std::string fileName = dialog.selectedFiles().first().toStdString();
  // The report type is the file's name: the HTML filter gives a name without that extension one.
  if (dialog.selectedNameFilter() == kHtmlReportFilter && !IsHtmlReportName(fileName)) fileName += ".html";
  return fileName;
}

void TMainForm::PrintSpeedButtonClick() {
  host_->Queue([this](Workbench& workbench) {
    const std::vector<std::string> lines = workbench.ReportRichEdit.Lines();
    host_->CallOnGui([&] { PrintReport(lines); });
  });
}

void TMainForm::PrintReport(const std::vector<std::string>& lines) {
  const std::unique_ptr<QPrinter> printer = makePrinter();
  PrintReportLines(*printer, lines, ReportRichEdit->font(), tabStopsPt_);
}

void TMainForm::AboutSpeedButtonClick() {
  host_->Queue([this](Workbench&) { host_->CallOnGui([this] { aboutForm_->ShowModal(); }); });
}

void TMainForm::CloseBitBtnClick() {
  close();
}

void TMainForm::HandleCommandLine() {
  StartRun(nullptr, [](Workbench& workbench) { workbench.HandleCommandLine(); });
}

void TMainForm::RunButton(const char* button, RunKind command, bool all) {
  // The request is made on the worker, where the selection of an earlier click has arrived.
  StartRun(ButtonNamed(button),
           [command, all](Workbench& workbench) { workbench.Run(workbench.ButtonRequest(command, all)); });
}

void TMainForm::StartRun(QPushButton* button, std::function<void(Workbench&)> command) {
  if (runGoing_) {
    if (button != nullptr && button->text() == kRunningCaption) {
      StopRun();
    } else {
      ShowNote("Ignored: a run is going (click \"Running\" to stop it)");
    }
    return;
  }
  runGoing_ = true;
  stopRequested_ = false;
  host_->Queue(std::move(command));
  // Queued behind the command's last state, so the window has shown that state when the run ends.
  host_->Post(
      [this](Workbench&) { QMetaObject::invokeMethod(this, &TMainForm::RunEnded, Qt::QueuedConnection); });
}

void TMainForm::RunEnded() {
  runGoing_ = false;
  stopRequested_ = false;
  RenderStatus();
}

void TMainForm::StopRun() {
  if (stopRequested_) return;
  stopRequested_ = true;
  host_->RequestStop();
  RenderStatus();
}

bool TMainForm::AskStopAndQuit() {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), "Stop the run and quit?",
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void TMainForm::ShowNote(const QString& note) {
  note_ = note;
  noteTimer_->start(4000);
  RenderStatus();
}

}  // namespace strlenbv
