// The main window's handlers: each queues its command to the workbench's worker thread.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPrinter>

#include "app/gui/AboutUnit.h"
#include "app/gui/MainUnit.h"
#include "app/gui/report_printing.h"
#include "app/text_file.h"

namespace strlenbv {

void TMainForm::FunctionSelectionRadioGroupClick() {
  const int index = FunctionSelectionRadioGroup->checkedId();
  host_->Queue([index](Workbench& workbench) { workbench.SetItemIndex(index); });
}

void TMainForm::ValidateButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.ValidateButtonClick(); });
}

void TMainForm::ValidateAllButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.ValidateAllButtonClick(); });
}

void TMainForm::BenchmarkButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.BenchmarkButtonClick(); });
}

void TMainForm::RunAllBenchmarksButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.RunAllBenchmarksButtonClick(); });
}

void TMainForm::BenchTestButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.BenchTestButtonClick(); });
}

void TMainForm::AlignCheckButtonClick() {
  host_->Queue([](Workbench& workbench) { workbench.AlignCheckButtonClick(); });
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
    if (!fileName.empty()) SaveTextLines(fileName, workbench.ReportRichEdit.Lines());
  });
}

std::string TMainForm::AskSaveFileName(const std::string& proposedName) {
  QFileDialog dialog(this);
  dialog.setObjectName("SaveDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("Text files (*.txt)");
  dialog.setDirectory(QCoreApplication::applicationDirPath());
  dialog.setSizeGripEnabled(true);
  if (!proposedName.empty()) dialog.selectFile(QString::fromStdString(proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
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
  host_->Queue([this](Workbench&) {
    host_->CallOnGui([this] {
      closeApproved_ = true;
      close();
    });
  });
}

void TMainForm::HandleCommandLine() {
  host_->Queue([](Workbench& workbench) { workbench.HandleCommandLine(); });
}

}  // namespace strlenbv
