// The main window shows the workbench state that the worker copied at its last repaint.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/gui/MainUnit.h"
#include "app/gui/edit_colours.h"
#include "app/gui/message_boxes.h"
#include "app/window/window_keys.h"

namespace strlenbv {
namespace {

// Starts from the application's palette for this kind of widget, not from the edit's current one,
// so an earlier colour leaves nothing behind.
void Paint(QLineEdit& edit, EditColour colour) {
  edit.setPalette(FixedEditPalette(QApplication::palette(&edit), colour));
}

// Puts a newline between lines but none before the first or after the last: {a, b, c} from 1 gives
// "b\nc". RenderReport depends on that, since appendPlainText starts a new paragraph by itself.
QString Joined(const std::vector<std::string>& lines, size_t from) {
  QString text;
  for (size_t i = from; i < lines.size(); ++i) {
    if (i > from) text += '\n';
    text += ToolText(lines[i]);
  }
  return text;
}

}  // namespace

void TMainForm::Render() {
  const std::shared_ptr<const WindowState> state = host_->TakeState();
  const WindowChanges changes = presenter_.Show(state);
  for (size_t i : changes.editTexts) editBoxes_[i]->setText(ToolText(state->editBoxes[i].text));
  for (size_t i : changes.editColours) Paint(*editBoxes_[i], state->editBoxes[i].colour);
  for (size_t i : changes.buttons) buttons_[i]->setText(ToolText(ButtonCaption(i, state->buttonCaptions[i])));
  // The list stays where the user scrolled it; only the check mark follows the run.
  if (QAbstractButton* radio = FunctionSelectionRadioGroup->button(changes.checkedIndex)) {
    if (!radio->isChecked()) radio->setChecked(true);
  }
  if (changes.caption) setWindowTitle(ToolText(state->caption));
  RenderReport(changes.report, changes.scrollReportToTop);
  RenderRunButtons();
  RenderStatus();
}

void TMainForm::RenderRunButtons() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (!kWindowButtons[i].startsRun && presenter_.ButtonHint(i).empty()) continue;
    buttons_[i]->setEnabled(presenter_.ButtonEnabled(i));
    buttons_[i]->setToolTip(QString::fromStdString(presenter_.ButtonHint(i)));
  }
}

void TMainForm::RenderStatus() {
  const QString text = ToolText(presenter_.StatusText());
  if (RunStatusLabel->text() != text) RunStatusLabel->setText(text);
}

void TMainForm::RenderReport(const ReportChange& change, bool scrollToTop) {
  if (change.kind == ReportChange::Kind::kAppend) {
    // New lines below the old ones: appending keeps the view where the user left it.
    ReportRichEdit->appendPlainText(Joined(change.lines, 0));
  } else if (change.kind == ReportChange::Kind::kReplace) {
    QScrollBar* vertical = ReportRichEdit->verticalScrollBar();
    QScrollBar* horizontal = ReportRichEdit->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    ReportRichEdit->setPlainText(Joined(change.lines, 0));
    vertical->setValue(top);
    horizontal->setValue(left);
  }
  if (scrollToTop) {
    // The caret to the very start, and the view to it: the top of the ranking shows.
    QTextCursor cursor = ReportRichEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    ReportRichEdit->setTextCursor(cursor);
    ReportRichEdit->ensureCursorVisible();
    ReportRichEdit->horizontalScrollBar()->setValue(0);
  }
}

}  // namespace strlenbv
