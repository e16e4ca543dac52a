// The main window over a reduced candidate list: what it shows at start, how clicks become workbench
// commands on the worker thread, the boxes that commands open, and the report panel's columns.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include "app/gui/window_font.h"
#include "tests/gui/gui_test_support.h"

namespace strlenbv::gui_test {

// Right up to 2000 characters, one too many beyond.
uint32_t STRLENBV_CANDIDATE_CC WrongWhenLong(const char* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n > 2000 ? n + 1 : n;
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
    QVERIFY(QString::fromStdString(caption).startsWith(kDesignedCaption));
    QCOMPARE(form.windowTitle(), QString::fromStdString(caption));
    for (const EditBoxControl& control : kEditBoxControls) QCOMPARE(EditText(form, control.name), QString());
    QVERIFY(PanelLines(form).isEmpty());
    QCOMPARE(Button(form, "RunAllBenchmarksButton")->text(), QString("Benchmark All"));
    // Info-tip colours on the report panel and the spread boxes; ResultEdit keeps the normal ones.
    const QColor infoTip = QApplication::palette().color(QPalette::ToolTipBase);
    QCOMPARE(form.findChild<QPlainTextEdit*>("ReportRichEdit")->palette().color(QPalette::Base), infoTip);
    QCOMPARE(form.findChild<QLineEdit*>("MaxSpreadBenchPercentageEdit")->palette().color(QPalette::Base),
             infoTip);
    QCOMPARE(form.findChild<QLineEdit*>("ResultEdit")->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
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
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    const QString failed = ValidationLine("StrLen_Broken_PlusOne", StrLen_Broken_PlusOne, "Failed");
    QCOMPARE(PanelLines(form), QStringList({failed, failed}));
    QCOMPARE(Button(form, "ValidateButton")->text(), QString("Validate"));

    TMainForm empty(RowsWithReference(), {});
    empty.show();
    QVERIFY(WaitIdle(empty));
    Select(empty, 2);
    QTest::mouseClick(Button(empty, "BenchmarkButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(empty));
    QCOMPARE(PanelLines(empty), QStringList({"StrLen_Broken_Ud2\tFailed\t9999\t9999\t9999"}));
    QCOMPARE(EditText(empty, "MaxSpreadBenchPercentageEdit"), QString());  // spreads need two lines
    QCOMPARE(Button(empty, "BenchmarkButton")->text(), QString("Benchmark"));
  }

  void clearEmptiesOnlyThePanel() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    QTest::mouseClick(Button(form, "ValidateAllButton"), Qt::LeftButton);
    QTest::mouseClick(Button(form, "ClearButton"), Qt::LeftButton);
    Select(form, 1);
    QTest::mouseClick(Button(form, "BenchmarkButton"), Qt::LeftButton);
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
      captionWhileOpen = Button(form, "ValidateButton")->text();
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
    QTest::mouseClick(Button(form, "BenchmarkButton"), Qt::LeftButton);  // ranks a line ending in "Failed"
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer.seen.size(), size_t{1});
    QCOMPARE(answerer.seen[0].title, QCoreApplication::applicationName());
    QCOMPARE(answerer.seen[0].text, QString("'Failed' is not a valid floating point value"));
    QCOMPARE(Button(form, "BenchmarkButton")->text(), QString("Benchmark"));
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
