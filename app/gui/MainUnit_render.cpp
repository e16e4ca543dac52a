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

namespace strlenbv {
namespace {

void Paint(QLineEdit& edit, EditColour colour) {
  edit.setPalette(FixedEditPalette(QApplication::palette(&edit), colour));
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
      buttons_[i]->setToolTip(state->buttonCaptions[i] == kRunningCaption ? kStopHint : "");
    }
  }
  // The list stays where the user scrolled it; only the check mark follows the run.
  if (QAbstractButton* radio = FunctionSelectionRadioGroup->button(state->itemIndex)) {
    if (!radio->isChecked()) radio->setChecked(true);
  }
  if (last == nullptr || last->caption != state->caption) setWindowTitle(ToolText(state->caption));
  RenderReport(*state);
  shown_ = state;
  TrackProgress();
  RenderStatus();
}

void TMainForm::TrackProgress() {
  const RunProgress& progress = shown_->progress;
  if (progress.Going()) {
    if (!lastProgress_.Going()) lastRunText_.clear();
    lastProgress_ = progress;
  } else if (lastProgress_.Going()) {
    // The ended run's own counts: the window may not have shown its last step.
    if (stopRequested_)
      lastRunText_ = QString::fromStdString(StoppedRunText(progress.ended ? progress : lastProgress_));
    lastProgress_ = RunProgress{};
  }
}

void TMainForm::RenderStatus() {
  QString text = note_;
  if (text.isEmpty() && runGoing_ && stopRequested_)
    text = QString::fromStdString(StoppingText(lastProgress_));
  if (text.isEmpty()) text = QString::fromStdString(RunProgressText(lastProgress_));
  if (text.isEmpty()) text = lastRunText_;
  if (RunStatusLabel->text() != text) RunStatusLabel->setText(text);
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
