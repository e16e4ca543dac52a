// The main window over a reduced candidate list: what it shows at start, how clicks become workbench
// commands on the worker thread, the boxes that commands open, and the report panel's columns.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/gui/window_font.h"
#include "sysinfo/version_number.h"
#include "tests/gui/gui_test_support.h"

namespace strlenbv::gui_test {

// Right up to 2000 characters, one too many beyond.
uint32_t STRLENBV_CANDIDATE_CC WrongWhenLong(const char* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n > 2000 ? n + 1 : n;
}

// Holds a run at its first call until the test lets it go, then answers one too many (fails test 1).
std::atomic<bool> held{false};
// Lets a held run go when a test leaves, a failed check included, before its window waits for the run.
struct ReleaseHeld {
  ~ReleaseHeld() { held = false; }
};
uint32_t STRLENBV_CANDIDATE_CC HeldThenPlusOne(const char* s) {
  while (held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n + 1;
}

// Holds a run at each call while `held` is set, then answers right.
uint32_t STRLENBV_CANDIDATE_CC HeldThenRight(const char* s) {
  while (held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// A run over these is held at its first candidate while `held` is set; the others fail at once.
std::vector<CandidateRow> HeldRows() {
  std::vector<CandidateRow> rows = {{0, "StrLen_Held", HeldThenPlusOne}};
  for (CandidateRow row : FaultingRows()) {
    ++row.index;
    rows.push_back(row);
  }
  return rows;
}

QString StatusLine(TMainForm& form) {
  return form.findChild<QLabel*>("RunStatusLabel")->text();
}

// Validate All under way, held at its first candidate.
void StartHeldValidateAll(TMainForm& form) {
  form.show();
  QVERIFY(WaitIdle(form));
  held = true;
  QTest::mouseClick(Button(form, "ValidateAllButton"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(Caption(form, "ValidateAllButton"), QString("Running"), 10000);
}

QByteArray FileContents(const std::string& name) {
  QFile file(QString::fromStdString(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MainFormTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir workingDir_;

  static QString ValidationLine(const char* name, TStrLenFunction f, const char* verdict) {
    return QString("%1\t%2\t%3").arg(name).arg(AlignmentDigit(f)).arg(verdict);
  }
  static void Select(TMainForm& form, int index) {
    QTest::mouseClick(form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->button(index),
                      Qt::LeftButton);
  }

 private slots:
  void initTestCase() {
    // Runs end by appending run logs to the working directory; keep them out of the tree.
    QVERIFY(workingDir_.isValid());
    QDir::setCurrent(workingDir_.path());
  }
  void cleanup() { held = false; }

  // Regression: Validate showed "Running" only once its candidate was done, Validate All only after
  // its first candidate.
  void runningShowsFromTheStartOfTheRun_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("status");
    QTest::addRow("Validate") << "ValidateButton"
                              << "test 1 of 17, 0 %";
    QTest::addRow("Validate All") << "ValidateAllButton"
                                  << "candidate 1 of 4";
  }
  void runningShowsFromTheStartOfTheRun() {
    QFETCH(QString, button);
    QFETCH(QString, status);
    TMainForm form(HeldRows(), {});
    const ReleaseHeld release;
    form.show();
    QVERIFY(WaitIdle(form));
    held = true;
    QTest::mouseClick(Button(form, qPrintable(button)), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Caption(form, qPrintable(button)), QString("Running"), 10000);
    QVERIFY(PanelLines(form).isEmpty());
    // The run's first progress reaches the status line a moment after the caption changes.
    QTRY_COMPARE_WITH_TIMEOUT(StatusLine(form), status, 10000);
    QCOMPARE(Button(form, qPrintable(button))->toolTip(), QString(kRunButtonStopHint));
    held = false;
    QVERIFY(WaitIdle(form));
    QVERIFY(Caption(form, qPrintable(button)) != "Running");
    QVERIFY(Button(form, qPrintable(button))->toolTip().isEmpty());
  }

  void theRunningButtonStopsTheRunAtTheNextCandidate() {
    TMainForm form(HeldRows(), {});
    std::string logName;
    OnWorker(form, [&](Workbench& workbench) { logName = workbench.ValidationLogName; });
    const QByteArray logBefore = FileContents(logName);
    StartHeldValidateAll(form);
    if (QTest::currentTestFailed()) return;
    QTest::mouseClick(Button(form, "ValidateAllButton"), Qt::LeftButton);
    QCOMPARE(StatusLine(form), QString("Stopping after the current candidate"));
    held = false;
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form), QStringList({ValidationLine("StrLen_Held", HeldThenPlusOne, "Failed")}));
    QCOMPARE(Caption(form, "ValidateAllButton"), QString("Validate All"));
    QCOMPARE(FileContents(logName), logBefore);
    QCOMPARE(StatusLine(form), QString("Stopped after 1 of 4 candidates"));
    QVERIFY(!form.RunGoing());
  }

  // Stop during a lone Validate ends it after the test under way; its line says it was stopped.
  void stopDuringValidateEndsAfterTheCurrentTest() {
    TMainForm form({{0, "StrLen_HeldRight", HeldThenRight}}, {});
    form.show();
    QVERIFY(WaitIdle(form));
    held = true;
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(StatusLine(form), QString("test 1 of 17, 0 %"), 10000);
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QCOMPARE(StatusLine(form), QString("Stopping after the current test"));
    held = false;
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form), QStringList({ValidationLine("StrLen_HeldRight", HeldThenRight, "Stopped")}));
    QCOMPARE(Caption(form, "ValidateButton"), QString("Validate"));
    QCOMPARE(StatusLine(form), QString("Stopped after test 1 of 17"));
  }

  // Regression: clicks during a run queued further runs that started, unseen, when it ended; later they
  // were dropped with a passing note. The other run buttons are disabled now and their hint says why.
  void otherRunButtonsAreDisabledDuringARunAndSayWhy() {
    TMainForm form(HeldRows(), {});
    StartHeldValidateAll(form);
    if (QTest::currentTestFailed()) return;
    const char* const others[] = {"ValidateButton", "BenchmarkButton", "RunAllBenchmarksButton",
                                  "BenchTestButton", "AlignCheckButton"};
    for (const char* other : others) {
      QVERIFY2(!Button(form, other)->isEnabled(), other);
      QCOMPARE(Button(form, other)->toolTip(), QString(kBusyHint));
      QTest::mouseClick(Button(form, other), Qt::LeftButton);
    }
    // A disabled button still shows its hint when the pointer rests on it.
    QPushButton* validate = Button(form, "ValidateButton");
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), validate->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(validate, &hover);
    QTRY_COMPARE(QToolTip::text(), QString(kBusyHint));
    QToolTip::hideText();
    QVERIFY(Button(form, "ValidateAllButton")->isEnabled());
    QVERIFY(Button(form, "ClearButton")->isEnabled());
    held = false;
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form).size(), 4);  // the four validation lines, and nothing after them
    QVERIFY(!form.Host().Busy());
    QVERIFY(!form.RunGoing());
    for (const char* other : others) {
      QVERIFY2(Button(form, other)->isEnabled(), other);
      QVERIFY(Button(form, other)->toolTip().isEmpty());
    }
  }

  // Regression: a Clear clicked during a run that was then stopped wiped the run's lines, and the status
  // line read "Stopped after 0 of ...". What is clicked during a run waits for its end, says so, and
  // Clear then takes only the lines from before the run.
  void smallCommandsClickedDuringARunWaitForItsEndAndSaySo() {
    TMainForm form(HeldRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    OnWorker(form, [](Workbench& workbench) {
      workbench.ReportRichEdit.Add("StrLen_Earlier\t0\tPassed");
      workbench.ReportRichEdit.Add("StrLen_Earlier\t0\tPassed");
    });
    StartHeldValidateAll(form);
    if (QTest::currentTestFailed()) return;
    QTest::mouseClick(Button(form, "ClearButton"), Qt::LeftButton);
    QCOMPARE(StatusLine(form), QString("candidate 1 of 4; Clear after the run"));
    QTest::mouseClick(Button(form, "CleanButton"), Qt::LeftButton);
    Select(form, 2);
    auto* checkBox = form.findChild<QCheckBox*>("ShowErrorDialogCheckBox");
    QTest::mouseClick(checkBox, Qt::LeftButton, {}, QPoint(6, checkBox->height() / 2));
    QCOMPARE(StatusLine(form), QString("candidate 1 of 4; StrLen_Broken_ZeroesStackPointer for the next run; "
                                       "error dialog on from the next run; Clear after the run; Clean after "
                                       "the run"));
    QTest::qWait(50);
    QCOMPARE(PanelLines(form).size(), 2);  // nothing done yet, and the choice keeps its check mark
    QVERIFY(form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->button(2)->isChecked());

    QTest::mouseClick(Button(form, "ValidateAllButton"), Qt::LeftButton);  // "Running": stop
    QVERIFY(StatusLine(form).startsWith("Stopping after the current candidate; "));
    held = false;
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form), QStringList({ValidationLine("StrLen_Held", HeldThenPlusOne, "Failed")}));
    QCOMPARE(StatusLine(form), QString("Stopped after 1 of 4 candidates"));
    int index = -1;
    bool errorDialog = false;
    OnWorker(form, [&](Workbench& workbench) {
      index = workbench.ItemIndex();
      errorDialog = workbench.ShowErrorDialogCheckBox.checked;
    });
    QCOMPARE(index, 2);
    QVERIFY(errorDialog);
    QVERIFY(form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->button(2)->isChecked());
  }

  // About, Save and Print act at once during a run, on what the window shows.
  void aboutSaveAndPrintActAtOnceDuringARun() {
    TMainForm form(HeldRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    OnWorker(form, [](Workbench& workbench) { workbench.ReportRichEdit.Add("StrLen_Earlier\t0\tPassed"); });
    StartHeldValidateAll(form);
    if (QTest::currentTestFailed()) return;
    const QString saved = workingDir_.filePath("during-the-run.txt");
    ModalAnswerer answerer([&](QWidget& modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(saved);
        QMetaObject::invokeMethod(dialog, "accept");
      } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
        dialog->reject();
      }
    });
    QTest::mouseClick(form.findChild<QToolButton*>("AboutSpeedButton"), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QToolButton*>("SaveAsSpeedButton"), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QToolButton*>("PrintSpeedButton"), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), size_t{3});
    QCOMPARE(answerer.seen[0].title, QString("About"));
    QCOMPARE(FileContents(saved.toStdString()), QByteArray("StrLen_Earlier\t0\tPassed\r\n"));
    QVERIFY(answerer.seen[2].title.startsWith("Print Results"));
    QCOMPARE(Caption(form, "ValidateAllButton"), QString("Running"));  // all while the run was held
    held = false;
    QVERIFY(WaitIdle(form));
  }

  // Regression: the lines Print was given belonged to the state shown at the click, which the run
  // replaced while the preview was open; the printed page was blank and a bad_alloc box followed.
  void printDuringARunPrintsTheLinesOfTheClickAfterTheRunHasEnded() {
    const QString pdfText = QStandardPaths::findExecutable("pdftotext");
    if (pdfText.isEmpty()) QSKIP("reading the PDF needs pdftotext (poppler-utils)");
    TMainForm form(HeldRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    OnWorker(form, [](Workbench& workbench) { workbench.ReportRichEdit.Add("StrLen_Earlier\t0\tPassed"); });
    StartHeldValidateAll(form);
    if (QTest::currentTestFailed()) return;
    const QString pdf = workingDir_.filePath("during-the-run.pdf");
    bool runEndedWhileOpen = false;
    ModalAnswerer answerer([&](QWidget& modal) {
      if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&modal)) {
        // The run ends and its lines are shown behind the preview; then the user prints.
        held = false;
        runEndedWhileOpen = WaitIdle(form) && PanelLines(form).size() == 5;
        for (QAction* action : preview->findChildren<QAction*>()) {
          if (action->text() == "Print") action->trigger();
        }
      } else if (auto* dialog = qobject_cast<QPrintDialog*>(&modal)) {
        dialog->findChild<QLineEdit*>("filename")->setText(pdf);
        dialog->accept();
      }
    });
    QTest::mouseClick(form.findChild<QToolButton*>("PrintSpeedButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QVERIFY(runEndedWhileOpen);
    QCOMPARE(answerer.seen.size(), size_t{2});  // the preview and the print dialog, no error box
    QProcess text;
    text.start(pdfText, {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QRegularExpression("StrLen_Earlier\\s+0\\s+Passed")), qPrintable(printed));
    QVERIFY2(!printed.contains("StrLen_Held"), qPrintable(printed));  // shown after the click
  }

  void closeDuringARunAsksThenStopsAndQuits() {
    TMainForm form(HeldRows(), {});
    StartHeldValidateAll(form);
    if (QTest::currentTestFailed()) return;
    ModalAnswerer answerer;  // answers yes
    QTest::mouseClick(form.findChild<QPushButton*>("CloseBitBtn"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), size_t{1});
    QCOMPARE(answerer.seen[0].text, QString("Stop the run and quit?"));
    QVERIFY(form.isVisible());  // the candidate under way finishes first
    held = false;
    QVERIFY(WaitIdle(form));
    QVERIFY(!form.isVisible());
    QCOMPARE(PanelLines(form).size(), 1);
  }

  void noToTheCloseQuestionLetsTheRunGoOn() {
    TMainForm form(HeldRows(), {});
    StartHeldValidateAll(form);
    if (QTest::currentTestFailed()) return;
    ModalAnswerer answerer;
    answerer.answerNo = true;
    form.close();
    QCOMPARE(answerer.seen.size(), size_t{1});
    held = false;
    QVERIFY(WaitIdle(form));
    QVERIFY(form.isVisible());
    QCOMPARE(PanelLines(form).size(), 4);
    QCOMPARE(StatusLine(form), QString());
  }

  // Regression: under a dark theme the traffic-light boxes showed white text.
  void aDarkThemeLeavesTheBoxesAndThePanelInTheirFixedColours() {
    const QPalette original = QApplication::palette();
    QPalette dark;
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(0x30, 0x30, 0x30)},
                                {QPalette::WindowText, QColor(Qt::white)},
                                {QPalette::Base, QColor(0x20, 0x20, 0x20)},
                                {QPalette::Text, QColor(Qt::white)},
                                {QPalette::Button, QColor(0x35, 0x35, 0x35)},
                                {QPalette::ButtonText, QColor(Qt::white)},
                                {QPalette::ToolTipBase, QColor(0x10, 0x10, 0x10)},
                                {QPalette::ToolTipText, QColor(Qt::white)}}) {
      dark.setColor(role, colour);
    }
    QApplication::setPalette(dark);
    {
      TMainForm form(BrokenRows(), {});
      form.show();
      QVERIFY(WaitIdle(form));
      OnWorker(form, [](Workbench& workbench) {
        workbench.MaxSpreadBenchPercentageEdit.colour = EditColour::Green;
        workbench.AlignCheckEdit.colour = EditColour::Yellow;
        workbench.AlignMaxSpreadBenchPercentageEdit.colour = EditColour::Red;
      });
      const struct {
        const char* edit;
        QColor base;
      } boxes[] = {{"MaxSpreadBenchPercentageEdit", QColor(0x00, 0xc0, 0x00)},
                   {"AlignCheckEdit", QColor(0xff, 0xff, 0x00)},
                   {"AlignMaxSpreadBenchPercentageEdit", QColor(0xff, 0x00, 0x00)},
                   {"SpreadBench1Edit", QColor(0xff, 0xff, 0xe1)},
                   {"ResultEdit", QColor(Qt::white)}};
      for (const auto& box : boxes) {
        const QPalette palette = form.findChild<QLineEdit*>(box.edit)->palette();
        QCOMPARE(palette.color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(palette.color(QPalette::Base), box.base);
      }
      const QPalette panel = form.findChild<QPlainTextEdit*>("ReportRichEdit")->palette();
      QCOMPARE(panel.color(QPalette::Base), QColor(0xff, 0xff, 0xe1));
      QCOMPARE(panel.color(QPalette::Text), QColor(Qt::black));
    }
    QApplication::setPalette(original);
  }

  // Regression: one long name of a user's routine shrank the whole window's font to 6 points.
  void aLongNameIsElidedInTheListAndTheFontStays8Points() {
    static const std::string longName = "StrLen_User_" + std::string(60, 'W');
    TMainForm form({{0, "StrLen_RTL", StrLen_RTL}, {1, longName.c_str(), StrLen_Broken_PlusOne}}, {});
    form.show();
    QVERIFY(WaitIdle(form));
    QCOMPARE(form.font().pointSizeF(), 8.0);
    auto* group = form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup");
    QAbstractButton* radio = group->button(1);
    QVERIFY(radio->text().endsWith(QChar(0x2026)));
    QCOMPARE(radio->toolTip(), QString::fromStdString(longName));
    const QWidget* list = form.findChild<QScrollArea*>("FunctionSelectionScrollArea")->viewport();
    QVERIFY(radio->mapTo(list, QPoint(radio->sizeHint().width(), 0)).x() <= list->width());
    QCOMPARE(group->button(0)->text(), QString("StrLen_RTL"));
    QVERIFY(group->button(0)->toolTip().isEmpty());
  }

  // Regression: the fixed 992 x 686 window left its bottom row off a small or scaled screen.
  void aWindowTooBigForTheScreenScrollsToEveryControl() {
    TMainForm form(BrokenRows(), {});
    form.FitToScreen(QSize(800, 560));
    form.show();
    QVERIFY(WaitIdle(form));
    QVERIFY(form.width() <= 800 && form.height() <= 560);
    auto* scroll = form.findChild<QScrollArea*>("ClientScrollArea");
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    for (const char* far : {"CloseBitBtn", "RunAllBenchmarksButton", "BenchTestButton"}) {
      QWidget* control = form.findChild<QWidget*>(far);
      scroll->ensureWidgetVisible(control, 0, 0);
      const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
      QVERIFY2(scroll->viewport()->rect().contains(shown), far);
    }
    // Only too high: the vertical bar's width is added, so nothing scrolls sideways.
    form.FitToScreen(QSize(1280, 600));
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible() && !scroll->horizontalScrollBar()->isVisible());
    form.FitToScreen(QSize(1280, 800));
    QCOMPARE(form.size(), QSize(992, 686));
    QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible() && !scroll->horizontalScrollBar()->isVisible());
  }

  // Regression: each candidate of a run scrolled the list back to the one under way.
  void aRunLeavesTheListWhereTheUserScrolledIt() {
    static std::vector<std::string> names;
    std::vector<CandidateRow> rows;
    for (int i = 0; i < 120; ++i) names.push_back("StrLen_Ud2_" + std::to_string(i));
    for (int i = 0; i < 120; ++i)
      rows.push_back({i, names[static_cast<size_t>(i)].c_str(), StrLen_Broken_Ud2});
    TMainForm form(rows, {});
    form.show();
    QVERIFY(WaitIdle(form));
    QScrollBar* bar = form.findChild<QScrollArea*>("FunctionSelectionScrollArea")->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTest::mouseClick(Button(form, "ValidateAllButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form, 60000));
    QCOMPARE(form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->checkedId(), 119);
    QCOMPARE(bar->value(), 0);
  }

  void startsOnTheReferenceWithEverythingEmpty() {
    TMainForm form(RowsWithReference(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    QCOMPARE(form.size(), QSize(992, 686));
    QCOMPARE(form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->checkedId(), 0);
    std::string caption;
    TStrLenFunction selected = nullptr;
    OnWorker(form, [&](Workbench& workbench) {
      caption = workbench.Caption;
      selected = workbench.StrLenFunction;
    });
    QVERIFY(selected == &StrLen_RTL);
    QVERIFY(QString::fromStdString(caption).startsWith(
        "StrLen Benchmark & Validation for Korvex Version " STRLENBV_PROGRAM_VERSION "   ("));
    QCOMPARE(form.windowTitle(), QString::fromStdString(caption));
    for (const WindowEditBox& control : kWindowEditBoxes) QCOMPARE(EditText(form, control.name), QString());
    QVERIFY(PanelLines(form).isEmpty());
    QCOMPARE(Caption(form, "RunAllBenchmarksButton"), QString("Benchmark All"));
    // Info-tip colours on the report panel and the spread boxes; ResultEdit keeps the normal ones.
    const QColor infoTip(0xff, 0xff, 0xe1);
    QCOMPARE(form.findChild<QPlainTextEdit*>("ReportRichEdit")->palette().color(QPalette::Base), infoTip);
    QCOMPARE(form.findChild<QLineEdit*>("MaxSpreadBenchPercentageEdit")->palette().color(QPalette::Base),
             infoTip);
    QCOMPARE(form.findChild<QLineEdit*>("ResultEdit")->palette().color(QPalette::Base), QColor(Qt::white));
  }

  void radioClicksAndRunsSelectTheSameEntry() {
    TMainForm form(RowsWithReference(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    Select(form, 2);
    QVERIFY(WaitIdle(form));
    TStrLenFunction selected = nullptr;
    OnWorker(form, [&](Workbench& workbench) { selected = workbench.StrLenFunction; });
    QVERIFY(selected == &StrLen_Broken_Ud2);
    // A selection made by the workbench shows in the list.
    OnWorker(form, [](Workbench& workbench) { workbench.SetItemIndex(3); });
    QVERIFY(form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->button(3)->isChecked());
  }

  void validateAndBenchmarkAddTheirLines() {
    TMainForm form(RowsWithReference(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    Select(form, 1);
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));  // the run buttons are disabled while a run goes
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    const QString failed = ValidationLine("StrLen_Broken_PlusOne", StrLen_Broken_PlusOne, "Failed");
    QCOMPARE(PanelLines(form), QStringList({failed, failed}));
    QCOMPARE(Caption(form, "ValidateButton"), QString("Validate"));

    TMainForm empty(RowsWithReference(), {});
    empty.show();
    QVERIFY(WaitIdle(empty));
    Select(empty, 2);
    QTest::mouseClick(Button(empty, "BenchmarkButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(empty));
    QCOMPARE(PanelLines(empty), QStringList({"StrLen_Broken_Ud2\tFailed\t9999\t9999\t9999"}));
    QCOMPARE(EditText(empty, "MaxSpreadBenchPercentageEdit"), QString());  // spreads need two lines
    QCOMPARE(Caption(empty, "BenchmarkButton"), QString("Benchmark"));
  }

  void clearEmptiesOnlyThePanel() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    QTest::mouseClick(Button(form, "ValidateAllButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QTest::mouseClick(Button(form, "ClearButton"), Qt::LeftButton);
    Select(form, 1);
    QVERIFY(WaitIdle(form));
    QTest::mouseClick(Button(form, "BenchmarkButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QTest::mouseClick(Button(form, "BenchmarkButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form).size(), 2);
    const QString runTime = EditText(form, "RunTimeEdit");
    QVERIFY(!runTime.isEmpty());
    QCOMPARE(EditText(form, "MaxSpreadBenchPercentageEdit"), QString("0.0"));
    QCOMPARE(EditText(form, "SpreadBench1Edit"), QString("9999"));
    const QColor green =
        form.findChild<QLineEdit*>("MaxSpreadBenchPercentageEdit")->palette().color(QPalette::Base);
    QCOMPARE(green.green() > 0 && green.red() == 0, true);

    QTest::mouseClick(Button(form, "ClearButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QVERIFY(PanelLines(form).isEmpty());
    QCOMPARE(EditText(form, "RunTimeEdit"), runTime);
    QCOMPARE(EditText(form, "MaxSpreadBenchPercentageEdit"), QString("0.0"));
    QCOMPARE(EditText(form, "SpreadBench1Edit"), QString("9999"));
    QCOMPARE(EditText(form, "FunctionNameEdit"), QString("StrLen_Broken_Ud2"));
  }

  void clicksDuringACommandRunAfterItInOrder() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    QSemaphore release;
    form.Host().Post([&](Workbench&) { release.acquire(); });  // a long run
    auto* checkBox = form.findChild<QCheckBox*>("ShowErrorDialogCheckBox");
    QTest::mouseClick(checkBox, Qt::LeftButton, {}, QPoint(6, checkBox->height() / 2));
    QTest::mouseClick(Button(form, "ClearButton"), Qt::LeftButton);
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QTest::qWait(50);
    // The window took the input while the run lasted; the commands wait for it.
    QVERIFY(checkBox->isChecked());
    QVERIFY(PanelLines(form).isEmpty());
    QVERIFY(form.Host().Busy());
    ModalAnswerer answerer;
    release.release();
    QVERIFY(WaitIdle(form));
    // The check box, Clear, then Validate, in the order of the clicks: one line, and its failure box.
    QCOMPARE(PanelLines(form),
             QStringList({ValidationLine("StrLen_Broken_PlusOne", StrLen_Broken_PlusOne, "Failed")}));
    QCOMPARE(answerer.seen.size(), size_t{1});
  }

  // Closing is input like any other: the window closes once the run in progress has ended.
  void closeWaitsForTheRunInProgress() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    QSemaphore release;
    form.Host().Post([&](Workbench&) { release.acquire(); });
    form.close();
    QTest::qWait(50);
    QVERIFY(form.isVisible());
    release.release();
    QVERIFY(WaitIdle(form));
    QVERIFY(!form.isVisible());

    TMainForm idle(BrokenRows(), {});
    idle.show();
    QVERIFY(WaitIdle(idle));
    QTest::mouseClick(idle.findChild<QPushButton*>("CloseBitBtn"), Qt::LeftButton);
    QVERIFY(WaitIdle(idle));
    QVERIFY(!idle.isVisible());
  }

  void failureBoxOnlyWithTheCheckBoxAndTheRunWaitsForIt() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    ModalAnswerer answerer;
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer.seen.size(), size_t{0});
    QCOMPARE(PanelLines(form).size(), 1);

    auto* checkBox = form.findChild<QCheckBox*>("ShowErrorDialogCheckBox");
    QTest::mouseClick(checkBox, Qt::LeftButton, {}, QPoint(6, checkBox->height() / 2));
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    int linesWhileOpen = -1;
    QString captionWhileOpen;
    answerer.inspect = [&] {
      QCoreApplication::processEvents();
      linesWhileOpen = PanelLines(form).size();
      captionWhileOpen = Caption(form, "ValidateButton");
    };
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer.seen.size(), size_t{1});
    QCOMPARE(answerer.seen[0].title, QString("Error"));
    QVERIFY2(answerer.seen[0].text.startsWith("Function failed in Validate1 String: "),
             qPrintable(answerer.seen[0].text));
    QCOMPARE(linesWhileOpen, 1);  // the line comes once the box is closed
    QCOMPARE(captionWhileOpen, QString("Running"));
    QCOMPARE(PanelLines(form).size(), 2);
  }

  // Test 3 reports a string of 2001 characters: the box stays on the screen, text and all.
  void aFailureOnALongStringFitsTheScreen() {
    TMainForm form({{0, "StrLen_WrongWhenLong", WrongWhenLong}}, {});
    form.show();
    QVERIFY(WaitIdle(form));
    auto* checkBox = form.findChild<QCheckBox*>("ShowErrorDialogCheckBox");
    QTest::mouseClick(checkBox, Qt::LeftButton, {}, QPoint(6, checkBox->height() / 2));
    ModalAnswerer answerer;
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form, 60000));
    QCOMPARE(answerer.seen.size(), size_t{1});
    const ModalAnswerer::Seen& box = answerer.seen[0];
    QCOMPARE(box.title, QString("Error"));
    QCOMPARE(box.text, "Function failed in Validate3 String: " + QString(2001, 'T'));
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    QVERIFY(box.size.width() <= screen.width() && box.size.height() <= screen.height());
  }

  void uncaughtErrorShowsAnErrorBoxAndTheProgramGoesOn() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    ModalAnswerer answerer;
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    Select(form, 1);
    QVERIFY(WaitIdle(form));
    QTest::mouseClick(Button(form, "BenchmarkButton"), Qt::LeftButton);  // ranks a line ending in "Failed"
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer.seen.size(), size_t{1});
    QCOMPARE(answerer.seen[0].title, QCoreApplication::applicationName());
    QCOMPARE(answerer.seen[0].text, QString("'Failed' is not a valid floating point value"));
    QCOMPARE(Caption(form, "BenchmarkButton"), QString("Benchmark"));
    QCOMPARE(PanelLines(form).size(), 2);
    QTest::mouseClick(Button(form, "ClearButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QVERIFY(PanelLines(form).isEmpty());
  }

  // Every display name of the registry ends before the first tab stop, each field starts at its own
  // stop under its heading, and a whole benchmark or failure line fits the panel's width.
  void reportFieldsStandUnderTheirHeadings() {
    TMainForm form(Registry(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    OnWorker(form, [](Workbench& workbench) {
      for (const CandidateRow& row : workbench.Candidates()) {
        workbench.ReportRichEdit.Add(std::string(row.name) + "\tC\t4567\t5678\t10245");
        workbench.ReportRichEdit.Add(std::string(row.name) + "\tFailed\t9999\t9999\t9999");
      }
    });
    QCOMPARE(form.TabStops(), std::vector<int>({95, 125, 170, 225}));
    auto* panel = form.findChild<QPlainTextEdit*>("ReportRichEdit");
    const char* headings[] = {"Label6", "Label3", "Label4", "Label5"};
    const double dpi = panel->logicalDpiX();
    QTextBlock block = panel->document()->firstBlock();
    QCOMPARE(panel->document()->blockCount(), 2 * kRegistrySize);
    for (; block.isValid(); block = block.next()) {
      const QString text = block.text();
      QTextCursor cursor(block);
      const int lineStart = panel->cursorRect(cursor).x();
      int field = 0;
      for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '\t') continue;
        cursor.setPosition(block.position() + i + 1);
        const int x = panel->cursorRect(cursor).x();
        QVERIFY2(qAbs(x - lineStart - form.TabStops()[field] * dpi / 72) <= 1, qPrintable(text));
        const int formX = panel->viewport()->mapTo(&form, QPoint(x, 0)).x();
        const QLabel* heading = form.findChild<QLabel*>(headings[field]);
        QVERIFY2(formX >= heading->x() - 4 && formX <= heading->geometry().right(), qPrintable(text));
        ++field;
      }
      QCOMPARE(field, 4);
      cursor.setPosition(block.position() + text.size());
      QVERIFY2(panel->cursorRect(cursor).x() < panel->viewport()->width(), qPrintable(text));
    }
  }
};

}  // namespace strlenbv::gui_test

QTEST_MAIN(strlenbv::gui_test::MainFormTest)
#include "main_form_test.moc"
