// The main window from the keyboard: the Tab order and its visible stops, the mnemonics and the
// shortcuts, and the names assistive tools read.
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/gui/AboutUnit.h"
#include "tests/gui/gui_test_support.h"

namespace strlenbv::gui_test {

// Holds a run at its first call until the test lets it go, then answers one too many.
std::atomic<bool> held{false};
uint32_t STRLENBV_CANDIDATE_CC HeldThenPlusOne(const char* s) {
  while (held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n + 1;
}

std::vector<CandidateRow> HeldRows() {
  std::vector<CandidateRow> rows = {{0, "StrLen_Held", HeldThenPlusOne}};
  for (CandidateRow row : FaultingRows()) {
    ++row.index;
    rows.push_back(row);
  }
  return rows;
}

// The pixels in which two pictures of one widget differ.
int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  }
  return count;
}

QString NameOf(QWidget* widget) {
  if (widget == nullptr) return "(none)";
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) return "radio " + radio->text();
  return widget->objectName();
}

class KeyboardTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir workingDir_;

  static void ShowActive(TMainForm& form) {
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(WaitIdle(form));
  }

 private slots:
  void initTestCase() {
    QVERIFY(workingDir_.isValid());
    QDir::setCurrent(workingDir_.path());
  }
  void cleanup() { held = false; }

  // Regression: Tab jumped across the window and stopped twice on frames that showed nothing.
  void tabGoesColumnByColumnAndEveryStopShowsItsFocus() {
    TMainForm form(BrokenRows(), {});
    ShowActive(form);
    if (QTest::currentTestFailed()) return;
    QWidget* checked = form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->checkedButton();
    const QStringList expected = {"SaveAsSpeedButton",
                                  "PrintSpeedButton",
                                  "AboutSpeedButton",
                                  "ValidateButton",
                                  "BenchmarkButton",
                                  "ShowErrorDialogCheckBox",
                                  "AlignCheckEdit",
                                  "AlignCheckButton",
                                  "RunTimeEdit",
                                  NameOf(checked),
                                  "ClearButton",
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
                                  "CloseBitBtn",
                                  "SaveAsSpeedButton"};
    // Each stop as it looks without the focus, the focus resting on the report panel (no Tab stop).
    auto* panel = form.findChild<QPlainTextEdit*>("ReportRichEdit");
    panel->setFocus(Qt::MouseFocusReason);
    QMap<QString, QImage> unfocused;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
      if (widget == checked || expected.contains(widget->objectName())) {
        unfocused[NameOf(widget)] = widget->grab().toImage();
      }
    }
    form.findChild<QWidget*>("SaveAsSpeedButton")->setFocus(Qt::TabFocusReason);
    QStringList visited = {NameOf(QApplication::focusWidget())};
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      visited << NameOf(now);
      if (now == nullptr || i == expected.size() - 1) continue;
      // The focus shows: a frame or a ring, not a text cursor alone (a line edit's is one pixel wide).
      const int changed = DifferentPixels(now->grab().toImage(), unfocused.value(NameOf(now)));
      const int enough = 2 * now->height();
      QVERIFY2(changed >= enough, qPrintable(QString("%1: %2 pixels change with the focus, fewer than %3")
                                                 .arg(NameOf(now))
                                                 .arg(changed)
                                                 .arg(enough)));
    }
    QCOMPARE(visited, expected);
    // Shift+Tab walks back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(NameOf(QApplication::focusWidget()), QString("CloseBitBtn"));
  }

  // In the list, the arrows move the choice, which is selected as a click selects it, and the list
  // scrolls to keep it in view.
  void arrowKeysMoveTheChoiceInTheList() {
    static std::vector<std::string> names;
    std::vector<CandidateRow> rows;
    for (int i = 0; i < 120; ++i) names.push_back("StrLen_Ud2_" + std::to_string(i));
    for (int i = 0; i < 120; ++i)
      rows.push_back({i, names[static_cast<size_t>(i)].c_str(), StrLen_Broken_Ud2});
    TMainForm form(rows, {});
    ShowActive(form);
    if (QTest::currentTestFailed()) return;
    auto* group = form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup");
    group->button(0)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(group->checkedId(), 40);
    QVERIFY(WaitIdle(form));
    int index = -1;
    OnWorker(form, [&](Workbench& workbench) { index = workbench.ItemIndex(); });
    QCOMPARE(index, 40);
    const QWidget* viewport = form.findChild<QScrollArea*>("FunctionSelectionScrollArea")->viewport();
    QAbstractButton* radio = group->button(40);
    const QRect shown(radio->mapTo(viewport, QPoint(0, 0)), radio->size());
    QVERIFY(viewport->rect().contains(shown));
  }

  // Every button can be reached with Alt and a letter of its own.
  void everyButtonHasAMnemonicOfItsOwn() {
    TMainForm form(BrokenRows(), {});
    ShowActive(form);
    if (QTest::currentTestFailed()) return;
    QMap<QKeySequence, QString> taken;
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
      // The list is one stop, with arrows; the About window is a window of its own.
      if (qobject_cast<QRadioButton*>(button) != nullptr || button->window() != &form) continue;
      const QKeySequence key = qobject_cast<QToolButton*>(button) != nullptr
                                   ? button->shortcut()
                                   : QKeySequence::mnemonic(button->text());
      QVERIFY2(!key.isEmpty(), qPrintable(button->objectName()));
      QVERIFY2(!taken.contains(key), qPrintable(button->objectName() + " and " + taken.value(key)));
      taken[key] = button->objectName();
    }
    const QKeySequence list = QKeySequence::mnemonic(form.findChild<QGroupBox*>()->title());
    QVERIFY(!list.isEmpty() && !taken.contains(list));
    // The eight buttons of the workbench, Close, the check box and the three tool buttons.
    QCOMPARE(taken.size(), 13);
  }

  void mnemonicsClickTheirButtons() {
    TMainForm form(BrokenRows(), {});
    ShowActive(form);
    if (QTest::currentTestFailed()) return;
    // A mnemonic clicks its button as a short press does, after a tenth of a second.
    QTest::keyClick(&form, Qt::Key_V, Qt::AltModifier);  // Validate: one line
    QTRY_COMPARE(PanelLines(form).size(), 1);
    QVERIFY(WaitIdle(form));
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);  // Validate All: three more
    QTRY_COMPARE(PanelLines(form).size(), 4);
    QVERIFY(WaitIdle(form));
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);  // Clear
    QTRY_VERIFY(PanelLines(form).isEmpty());
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);  // the check box
    QTRY_VERIFY(form.findChild<QCheckBox*>("ShowErrorDialogCheckBox")->isChecked());
    QVERIFY(WaitIdle(form));
    bool errorDialog = false;
    OnWorker(form, [&](Workbench& workbench) { errorDialog = workbench.ShowErrorDialogCheckBox.checked; });
    QVERIFY(errorDialog);
  }

  // Ctrl+S saves, Ctrl+P prints, F1 shows About, Esc stops a run and Ctrl+Q quits as closing does.
  void shortcutsOpenWhatTheirButtonsOpen_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("opens");  // the class of the window that opens
    QTest::addRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "QFileDialog";
    QTest::addRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << "QPrintPreviewDialog";
    QTest::addRow("F1") << QKeySequence(Qt::Key_F1) << "strlenbv::TAboutForm";
  }
  void shortcutsOpenWhatTheirButtonsOpen() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, opens);
    TMainForm form(BrokenRows(), {});
    ShowActive(form);
    if (QTest::currentTestFailed()) return;
    QStringList seen;
    ModalAnswerer answerer([&](QWidget& modal) {
      seen << modal.metaObject()->className();
      if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
    });
    QTest::keySequence(&form, key);
    QTRY_COMPARE(seen, QStringList({opens}));
  }

  void escStopsARunAndCtrlQAsksFirst() {
    TMainForm form(HeldRows(), {});
    ShowActive(form);
    if (QTest::currentTestFailed()) return;
    QTest::keyClick(&form, Qt::Key_Escape);  // no run: nothing to stop
    QCOMPARE(form.findChild<QLabel*>("RunStatusLabel")->text(), QString());
    held = true;
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(Caption(form, "ValidateAllButton"), QString("Running"), 10000);
    ModalAnswerer answerer;
    answerer.answerNo = true;
    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QTRY_COMPARE(answerer.seen.size(), size_t{1});
    QCOMPARE(answerer.seen[0].text, QString("Stop the run and quit?"));
    QVERIFY(form.isVisible());
    // A window manager gives the focus back to the window once the question has closed; here the test does.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(form.findChild<QLabel*>("RunStatusLabel")->text(),
             QString("Stopping after the current candidate"));
    held = false;
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form).size(), 1);
    QCOMPARE(form.findChild<QLabel*>("RunStatusLabel")->text(), QString("Stopped after 1 of 4 candidates"));
    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_Q));  // no run: closes without a question
    QVERIFY(WaitIdle(form));
    QVERIFY(!form.isVisible());
    QCOMPARE(answerer.seen.size(), size_t{1});
  }

  // Every control has a name for a screen reader, and no two edit boxes share one.
  void everyControlHasAnAccessibleName() {
    static const std::string longName = "StrLen_User_" + std::string(60, 'W');
    TMainForm form({{0, "StrLen_RTL", StrLen_RTL}, {1, longName.c_str(), StrLen_Broken_PlusOne}}, {});
    ShowActive(form);
    if (QTest::currentTestFailed()) return;
    QSet<QString> editNames;
    int controls = 0;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
      const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                           qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QGroupBox*>(widget);
      if (!control || !widget->isVisibleTo(&form)) continue;
      ++controls;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible != nullptr);
      const QString name = accessible->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
      if (qobject_cast<QLineEdit*>(widget)) {
        QVERIFY2(!editNames.contains(name), qPrintable(name));
        editNames << name;
      }
    }
    QVERIFY(controls >= 25);  // the loop saw the window's controls
    // An elided entry of the list is read by its whole name.
    QAbstractButton* elided = form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->button(1);
    QCOMPARE(QAccessible::queryAccessibleInterface(elided)->text(QAccessible::Name),
             QString::fromStdString(longName));
  }
};

}  // namespace strlenbv::gui_test

QTEST_MAIN(strlenbv::gui_test::KeyboardTest)
#include "keyboard_test.moc"
