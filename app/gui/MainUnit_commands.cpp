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
#include <unordered_map>

#include "app/gui/AboutUnit.h"
#include "app/gui/MainUnit.h"
#include "app/gui/message_boxes.h"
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

// Deletes from `report` one line for each of `earlier`: what is left are the lines added since.
void RemoveEarlierLines(ReportLines& report, const std::vector<std::string>& earlier) {
  std::unordered_map<std::string, int> left;
  for (const std::string& line : earlier) ++left[line];
  for (int i = report.Count() - 1; i >= 0; --i) {
    const auto it = left.find(report[i]);
    if (it != left.end() && it->second > 0) {
      --it->second;
      report.Delete(i);
    }
  }
}

}  // namespace

void TMainForm::FunctionSelectionRadioGroupClick() {
  const int index = FunctionSelectionRadioGroup->checkedId();
  chosenIndex_ = index;
  if (runGoing_) {
    afterRun_.selection = index;
    RenderStatus();
    return;
  }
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
  if (runGoing_) {
    afterRun_.clean = true;
    RenderStatus();
    return;
  }
  host_->Queue([](Workbench& workbench) { workbench.CleanButtonClick(); });
}

void TMainForm::ClearButtonClick() {
  if (runGoing_) {
    afterRun_.clear = true;
    RenderStatus();
    return;
  }
  host_->Queue([](Workbench& workbench) { workbench.ClearButtonClick(); });
}

void TMainForm::ShowErrorDialogCheckBoxClick() {
  const bool checked = ShowErrorDialogCheckBox->isChecked();
  if (runGoing_) {
    afterRun_.errorDialog = checked ? 1 : 0;
    RenderStatus();
    return;
  }
  host_->Queue([checked](Workbench& workbench) { workbench.ShowErrorDialogCheckBox.checked = checked; });
}

void TMainForm::SaveButtonClick() {
  Render();
  const std::string proposed = shown_->resultsLogName;  // a copy: a run may replace the state meanwhile
  const std::string fileName = AskSaveFileName(proposed);
  if (fileName.empty()) return;
  // What the window shows once the dialog has closed.
  Render();
  try {
    SaveReport(fileName, shown_->reportLines);
  } catch (const std::exception& error) {
    ShowErrorBox(this, error.what());
  }
}

void TMainForm::SaveReport(const std::string& fileName, const std::vector<std::string>& lines) {
  if (IsHtmlReportName(fileName)) {
    SaveText(fileName, PanelHtmlReport(lines, SystemMachineTexts()));
  } else {
    SaveTextLines(fileName, lines);
  }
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
  Render();  // the newest lines
  // Held here: a run may show newer lines, and replace the state shown, while the preview is open.
  const std::shared_ptr<const WorkbenchState> state = shown_;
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
  StartRun(nullptr, [](Workbench& workbench) { workbench.HandleCommandLine(); });
}

void TMainForm::RunButton(const char* button, RunKind command, bool all) {
  // The request is made on the worker, where the selection of an earlier click has arrived.
  StartRun(ButtonNamed(button),
           [command, all](Workbench& workbench) { workbench.Run(workbench.ButtonRequest(command, all)); });
}

void TMainForm::StartRun(QPushButton* button, std::function<void(Workbench&)> command) {
  if (runGoing_) {
    // Only the button that reads "Running" is enabled during a run: its click stops the run.
    if (button != nullptr && button->text() == kRunningCaption) StopRun();
    return;
  }
  runGoing_ = true;
  stopRequested_ = false;
  runButton_ = button;
  lastRunText_.clear();
  host_->Post([this](Workbench& workbench) { linesBeforeRun_ = workbench.ReportRichEdit.Lines(); });
  host_->Queue(std::move(command));
  // Queued behind the command's last state, so the window has shown that state when the run ends.
  host_->Post(
      [this](Workbench&) { QMetaObject::invokeMethod(this, &TMainForm::RunEnded, Qt::QueuedConnection); });
  RenderRunButtons();
  RenderStatus();
}

void TMainForm::RunEnded() {
  runGoing_ = false;
  stopRequested_ = false;
  runButton_ = nullptr;
  // What was clicked during the run, in an order that keeps the run's lines: Clear takes the lines
  // from before the run, then Clean the duplicates.
  const AfterRun after = afterRun_;
  afterRun_ = {};
  if (after.selection >= 0) {
    host_->Queue([index = after.selection](Workbench& workbench) { workbench.SetItemIndex(index); });
  }
  if (after.errorDialog >= 0) {
    host_->Queue([checked = after.errorDialog == 1](Workbench& workbench) {
      workbench.ShowErrorDialogCheckBox.checked = checked;
    });
  }
  if (after.clear) {
    host_->Queue(
        [this](Workbench& workbench) { RemoveEarlierLines(workbench.ReportRichEdit, linesBeforeRun_); });
  }
  if (after.clean) host_->Queue([](Workbench& workbench) { workbench.CleanButtonClick(); });
  RenderRunButtons();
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

}  // namespace strlenbv
