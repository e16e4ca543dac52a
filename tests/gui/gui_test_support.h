// Helpers of the GUI tests: reduced candidate lists, waiting for the worker, and answering the modal
// boxes that commands open.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/gui/MainUnit.h"
#include "tests/fixtures/broken_candidates.h"

namespace strlenbv::gui_test {

// Candidates that fail validation at once (test 1); all but the first fault in benchmarks too.
inline std::vector<CandidateRow> BrokenRows() {
  return {{0, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne},
          {1, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
          {2, "StrLen_Broken_ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer}};
}

// Candidates that fault at their first call, in validation and in benchmarks alike.
inline std::vector<CandidateRow> FaultingRows() {
  return {{0, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
          {1, "StrLen_Broken_ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer},
          {2, "StrLen_Broken_RecursesForever", StrLen_Broken_RecursesForever}};
}

// The reference first, as in the registry; then the broken ones.
inline std::vector<CandidateRow> RowsWithReference() {
  std::vector<CandidateRow> rows = {{0, "StrLen_RTL", StrLen_RTL}};
  for (CandidateRow row : BrokenRows()) {
    ++row.index;
    rows.push_back(row);
  }
  return rows;
}

// Waits until every queued command has run and the window has shown the result; the end of a run may
// queue what was clicked during it, which is waited for too.
inline bool WaitIdle(TMainForm& form, int timeoutMs = 20000) {
  QDeadlineTimer deadline(timeoutMs);
  while (form.Host().Busy() || form.RunGoing() || !form.Host().StateTaken()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  return true;
}

// Runs `read` on the worker thread, where the workbench lives, and waits for it.
inline void OnWorker(TMainForm& form, std::function<void(Workbench&)> read) {
  form.Host().Post(std::move(read));
  WaitIdle(form);
}

inline QStringList PanelLines(TMainForm& form) {
  const QString text = form.findChild<QPlainTextEdit*>("ReportRichEdit")->toPlainText();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

inline QString EditText(TMainForm& form, const char* name) {
  return form.findChild<QLineEdit*>(name)->text();
}

inline QPushButton* Button(TMainForm& form, const char* name) {
  return form.findChild<QPushButton*>(name);
}

// A button's caption as it reads, without the mark of its mnemonic.
inline QString Caption(TMainForm& form, const char* name) {
  return Button(form, name)->text().remove('&');
}

// Answers every modal box that opens while it lives: records it, lets `inspect` look at the moment it
// is open, then closes it the way the user would.
class ModalAnswerer {
 public:
  struct Seen {
    QString title, text;
    QSize size;
  };
  explicit ModalAnswerer(std::function<void(QWidget&)> answer = {}) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }
  std::vector<Seen> seen;
  std::function<void()> inspect;
  bool answerNo = false;  // No where a box asks, instead of Yes

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // Each window once: a dialog that opened another one is the active modal window again while it
    // finishes.
    for (const QPointer<QWidget>& done : answered_) {
      if (done == modal) return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.push_back({box->windowTitle(), box->text(), box->frameGeometry().size()});
      if (inspect) inspect();
      // OK, or Yes where the box asks (the overwrite question of the save dialog).
      QAbstractButton* answer = box->button(QMessageBox::Ok);
      if (answer == nullptr) answer = box->button(answerNo ? QMessageBox::No : QMessageBox::Yes);
      if (answer != nullptr) answer->click();
    } else {
      const auto* long_text = modal->findChild<QPlainTextEdit*>("MessageText");
      seen.push_back({modal->windowTitle(), long_text ? long_text->toPlainText() : QString(),
                      modal->frameGeometry().size()});
      if (inspect) inspect();
      // The answer may open a box of its own; it runs once this poll has returned.
      answered_.push_back(modal);
      QMetaObject::invokeMethod(
          modal,
          [this, modal] {
            if (answer_) {
              answer_(*modal);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
              dialog->accept();
            }
          },
          Qt::QueuedConnection);
    }
  }
  std::function<void(QWidget&)> answer_;
  std::vector<QPointer<QWidget>> answered_;
  QTimer timer_;
};

}  // namespace strlenbv::gui_test
