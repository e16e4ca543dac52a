// The main window from the keyboard and for assistive tools: the Tab order, the shortcuts, and a name
// for every control.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>

#include "app/gui/MainUnit.h"
#include "app/gui/message_boxes.h"

namespace strlenbv {

void TMainForm::CreateShortcuts() {
  SaveAsSpeedButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  PrintSpeedButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  AboutSpeedButton->setShortcut(QKeySequence(Qt::Key_F1));
  auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  stop->setObjectName("StopShortcut");
  connect(stop, &QShortcut::activated, this, [this] {
    StopRun();  // between runs nothing to stop
  });
  // Quitting asks what closing asks.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  quit->setObjectName("QuitShortcut");
  connect(quit, &QShortcut::activated, this, &QWidget::close);

  // Arrow keys move the choice in the list; the list scrolls to keep the entry with the focus in view.
  auto* list = findChild<QScrollArea*>("FunctionSelectionScrollArea");
  connect(qApp, &QApplication::focusChanged, this, [list](QWidget*, QWidget* now) {
    if (now != nullptr && list->widget()->isAncestorOf(now)) list->ensureWidgetVisible(now, 0, 4);
  });
}

void TMainForm::SetTabOrder() {
  // Column by column from the left, each from the top; the toolbar first.
  const char* const kBeforeList[] = {"SaveAsSpeedButton", "PrintSpeedButton", "AboutSpeedButton",
                                     "ValidateButton",    "BenchmarkButton",  "ShowErrorDialogCheckBox",
                                     "AlignCheckEdit",    "AlignCheckButton", "RunTimeEdit"};
  const char* const kAfterList[] = {"ClearButton",
                                    "CleanButton",
                                    "ValidateAllButton",
                                    "RunAllBenchmarksButton",
                                    "SpreadBench1Edit",
                                    "SpreadBench2Edit",
                                    "FunctionNameEdit",
                                    "MaxSpreadBenchPercentageEdit",
                                    "AlignSpreadBench1Edit",
                                    "AlignSpreadBench2Edit",
                                    "AlignMaxSpreadBenchPercentageEdit",
                                    "AlignFunctionName1Edit",
                                    "AlignFunctionName2Edit",
                                    "BenchTestButton",
                                    "CloseBitBtn"};
  std::vector<QWidget*> order;
  for (const char* name : kBeforeList) order.push_back(findChild<QWidget*>(name));
  // The list is one stop: Qt lets Tab reach only the checked entry of an exclusive group.
  for (QAbstractButton* radio : FunctionSelectionRadioGroup->buttons()) order.push_back(radio);
  for (const char* name : kAfterList) order.push_back(findChild<QWidget*>(name));
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::NameForAssistiveTools() {
  const std::pair<const char*, const char*> kNames[] = {
      {"SaveAsSpeedButton", "Save Results"},
      {"PrintSpeedButton", "Print Results"},
      {"AboutSpeedButton", "About"},
      {"AlignCheckEdit", "Align Check result"},
      {"RunTimeEdit", "Runtime"},
      {"ResultEdit", "Result"},
      {"ReportRichEdit", "Report"},
      {"SpreadBench1Edit", "Run spread, Benchmark 1"},
      {"SpreadBench2Edit", "Run spread, Benchmark 2"},
      {"FunctionNameEdit", "Run spread, Function Name"},
      {"MaxSpreadBenchPercentageEdit", "Max Spread [%]"},
      {"AlignSpreadBench1Edit", "Alignment spread, Benchmark 1"},
      {"AlignSpreadBench2Edit", "Alignment spread, Benchmark 2"},
      {"AlignMaxSpreadBenchPercentageEdit", "Alignment Max Spread"},
      {"AlignFunctionName1Edit", "Alignment spread, Function Name 1"},
      {"AlignFunctionName2Edit", "Alignment spread, Function Name 2"},
      {"FunctionSelectionRadioGroupBox", "Function Selection"},
      {"ShowErrorDialogCheckBox", "ShowErrorDialogCheckBox"},
  };
  for (const auto& [name, text] : kNames) findChild<QWidget*>(name)->setAccessibleName(text);
  // The push buttons are named by their captions ("Running" during a run) and the status line by its
  // text, as Qt does by itself.
  // An elided entry of the list by its whole name.
  for (QAbstractButton* radio : FunctionSelectionRadioGroup->buttons()) {
    const int index = FunctionSelectionRadioGroup->id(radio);
    radio->setAccessibleName(ToolText(host_->Candidates()[static_cast<size_t>(index)].name));
  }
}

}  // namespace strlenbv
