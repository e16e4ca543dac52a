// The main window shows the workbench state that the worker copied at its last repaint.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/gui/MainUnit.h"
#include "app/gui/message_boxes.h"

namespace strlenbv {
namespace {

QColor Background(EditColour colour, const QPalette& normal) {
  switch (colour) {
    case EditColour::Normal:
      return normal.color(QPalette::Base);
    case EditColour::InfoTip:
      return normal.color(QPalette::ToolTipBase);
    case EditColour::Green:
      return QColor(0x00, 0xc0, 0x00);  // light enough for black text
    case EditColour::Yellow:
      return QColor(0xff, 0xff, 0x00);
    case EditColour::Red:
      return QColor(0xff, 0x00, 0x00);
  }
  return normal.color(QPalette::Base);
}

void Paint(QLineEdit& edit, EditColour colour) {
  const QPalette normal = QApplication::palette(&edit);
  QPalette palette = normal;
  const QColor text = normal.color(colour == EditColour::Normal ? QPalette::Text : QPalette::ToolTipText);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, Background(colour, normal));
    palette.setColor(group, QPalette::Text, text);
  }
  edit.setPalette(palette);
}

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
  const std::shared_ptr<const WorkbenchState> state = host_->TakeState();
  const WorkbenchState* last = shown_.get();
  for (size_t i = 0; i < editBoxes_.size(); ++i) {
    const EditBox& box = state->editBoxes[i];
    const bool first = last == nullptr;
    if (first || last->editBoxes[i].text != box.text) editBoxes_[i]->setText(ToolText(box.text));
    if (first || last->editBoxes[i].colour != box.colour) Paint(*editBoxes_[i], box.colour);
  }
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (last == nullptr || last->buttonCaptions[i] != state->buttonCaptions[i]) {
      buttons_[i]->setText(ToolText(state->buttonCaptions[i]));
    }
  }
  if (QAbstractButton* radio = FunctionSelectionRadioGroup->button(state->itemIndex)) {
    if (!radio->isChecked()) radio->setChecked(true);
    // A run that steps through the list shows where it is.
    if (last != nullptr && last->itemIndex != state->itemIndex)
      FunctionSelectionScrollArea->ensureWidgetVisible(radio, 0, 4);
  }
  if (last == nullptr || last->caption != state->caption) setWindowTitle(ToolText(state->caption));
  RenderReport(*state);
  shown_ = state;
}

void TMainForm::RenderReport(const WorkbenchState& state) {
  const std::vector<std::string>& lines = state.reportLines;
  const std::vector<std::string>* shown = shown_ ? &shown_->reportLines : nullptr;
  if (shown == nullptr || *shown != lines) {
    const bool appended = shown != nullptr && !shown->empty() && lines.size() > shown->size() &&
                          std::equal(shown->begin(), shown->end(), lines.begin());
    if (appended) {
      // New lines below the old ones: appending keeps the view where the user left it.
      ReportRichEdit->appendPlainText(Joined(lines, shown->size()));
    } else {
      QScrollBar* vertical = ReportRichEdit->verticalScrollBar();
      QScrollBar* horizontal = ReportRichEdit->horizontalScrollBar();
      const int top = vertical->value();
      const int left = horizontal->value();
      ReportRichEdit->setPlainText(Joined(lines, 0));
      vertical->setValue(top);
      horizontal->setValue(left);
    }
  }
  if (shown_ == nullptr || shown_->scrollsToTop != state.scrollsToTop) {
    // The caret to the very start, and the view to it: the top of the ranking shows.
    QTextCursor cursor = ReportRichEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    ReportRichEdit->setTextCursor(cursor);
    ReportRichEdit->ensureCursorVisible();
    ReportRichEdit->horizontalScrollBar()->setValue(0);
  }
}

}  // namespace strlenbv
