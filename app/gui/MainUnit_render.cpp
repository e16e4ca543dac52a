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

// The caption with the button's mnemonic marked: at the start of a word where it can be, else at its
// first place; "Running" has none (Esc stops the run).
QString ShownCaption(const ButtonControl& control, const std::string& caption) {
  QString text = ToolText(caption).replace('&', "&&");
  if (caption == kRunningCaption) return text;
  const QChar key = QChar(control.mnemonic).toLower();
  qsizetype at = -1;
  for (qsizetype i = 0; i < text.size() && at < 0; ++i) {
    if (text[i].toLower() == key && (i == 0 || text[i - 1] == ' ')) at = i;
  }
  if (at < 0) at = text.indexOf(key, 0, Qt::CaseInsensitive);
  if (at >= 0) text.insert(at, '&');
  return text;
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
      buttons_[i]->setText(ShownCaption(kButtonControls[i], state->buttonCaptions[i]));
    }
  }
  // The list stays where the user scrolled it; only the check mark follows the run, unless the user
  // has checked an entry that the workbench has yet to select.
  if (chosenIndex_ == state->itemIndex && !runGoing_) chosenIndex_ = -1;
  if (QAbstractButton* radio = FunctionSelectionRadioGroup->button(state->itemIndex)) {
    if (chosenIndex_ < 0 && !radio->isChecked()) radio->setChecked(true);
  }
  if (last == nullptr || last->caption != state->caption) setWindowTitle(ToolText(state->caption));
  RenderReport(*state);
  shown_ = state;
  TrackProgress();
  RenderRunButtons();
  RenderStatus();
}

void TMainForm::RenderRunButtons() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    QPushButton* button = buttons_[i];
    const bool running = shown_->buttonCaptions[i] == kRunningCaption;
    if (running) {
      button->setEnabled(true);
      button->setToolTip(kStopHint);
    } else if (kButtonControls[i].startsRun) {
      const bool free = !runGoing_ || button == runButton_;
      button->setEnabled(free);
      button->setToolTip(free ? "" : kBusyHint);
    }
  }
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

QString TMainForm::StatusText() const {
  QStringList parts;
  if (runGoing_ && stopRequested_) {
    parts << QString::fromStdString(StoppingText(lastProgress_));
  } else if (const std::string progress = RunProgressText(lastProgress_); !progress.empty()) {
    parts << QString::fromStdString(progress);
  }
  if (afterRun_.selection >= 0) {
    parts << ToolText(host_->Candidates()[static_cast<size_t>(afterRun_.selection)].name) +
                 " for the next run";
  }
  if (afterRun_.errorDialog >= 0) {
    parts << QString("error dialog %1 from the next run").arg(afterRun_.errorDialog == 1 ? "on" : "off");
  }
  if (afterRun_.clear) parts << "Clear after the run";
  if (afterRun_.clean) parts << "Clean after the run";
  return parts.isEmpty() ? lastRunText_ : parts.join("; ");
}

void TMainForm::RenderStatus() {
  const QString text = StatusText();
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
