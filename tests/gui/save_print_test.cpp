// Save and Print: the dialog Save opens, the bytes it writes, the error of a file that cannot be
// written, after which the report panel still holds its lines; the pages that Print makes.
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include "app/gui/report_printing.h"
#include "app/gui/window_font.h"
#include "sysinfo/program_version.h"
#include "tests/gui/gui_test_support.h"

namespace strlenbv::gui_test {

class SavePrintTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir workingDir_;

  // Two failure lines of Validate in the panel.
  static void ValidateTwo(TMainForm& form) {
    form.show();
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));  // the run buttons are disabled while a run goes
    QTest::mouseClick(form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup")->button(1),
                      Qt::LeftButton);
    QTest::mouseClick(Button(form, "ValidateButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form).size(), 2);
  }

  static void Click(TMainForm& form, const char* toolButton) {
    QTest::mouseClick(form.findChild<QToolButton*>(toolButton), Qt::LeftButton);
  }

  // Saves through the dialog under `fileName`; what the dialog showed goes to `shown`.
  struct DialogSeen {
    QString directory;
    QStringList filters;
    QString proposedName;
    bool confirmsOverwrite = false;
  };
  static ModalAnswerer* SaveAs(const QString& fileName, DialogSeen& shown, const QString& filter = {}) {
    return new ModalAnswerer([fileName, &shown, filter](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      if (dialog == nullptr) return;
      shown.directory = dialog->directory().absolutePath();
      shown.filters = dialog->nameFilters();
      shown.proposedName = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      shown.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      if (fileName.isEmpty()) {
        dialog->reject();
      } else {
        if (!filter.isEmpty()) dialog->selectNameFilter(filter);
        // Typed as a user types it; the dialog's own checks follow, the overwrite question included.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(fileName);
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
  }

  static QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

 private slots:
  void initTestCase() {
    QVERIFY(workingDir_.isValid());
    // The working directory is not the program's folder: Save must still offer the program's folder.
    QDir::setCurrent(workingDir_.path());
    QVERIFY(QDir::currentPath() != QCoreApplication::applicationDirPath());
  }

  void saveWritesCrLfLinesWithoutAddingAnExtension() {
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    const QString path = workingDir_.filePath("results");
    DialogSeen shown;
    std::unique_ptr<ModalAnswerer> answerer(SaveAs(path, shown));
    Click(form, "SaveAsSpeedButton");
    QVERIFY(WaitIdle(form));
    QCOMPARE(shown.directory, QDir(QCoreApplication::applicationDirPath()).absolutePath());
    QCOMPARE(shown.filters, QStringList({"Text files (*.txt)", "HTML report with charts (*.html)"}));
    std::string resultsName;
    OnWorker(form, [&](Workbench& workbench) { resultsName = workbench.ResultsLogName; });
    QVERIFY(QString::fromStdString(resultsName).contains("_Results_"));
    QCOMPARE(shown.proposedName, QString::fromStdString(resultsName));
    QVERIFY(shown.confirmsOverwrite);
    const QStringList lines = PanelLines(form);
    QCOMPARE(Contents(path), (lines[0] + "\r\n" + lines[1] + "\r\n").toLatin1());
    QVERIFY(!QFile::exists(path + ".txt"));
  }

  void saveAsHtmlWritesThePanelsReportPage() {
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    const QString path = workingDir_.filePath("panel");
    DialogSeen shown;
    std::unique_ptr<ModalAnswerer> answerer(SaveAs(path, shown, "HTML report with charts (*.html)"));
    Click(form, "SaveAsSpeedButton");
    QVERIFY(WaitIdle(form));
    // The HTML type gives the name its extension; the page holds the panel's two verdicts.
    const QByteArray page = Contents(path + ".html");
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains("0 passed, 2 failed"));
    QVERIFY(!QFile::exists(path));
  }

  // Regression: the HTML page left out the Align Check lines. Both file types hold every line shown.
  void saveWritesEveryLineShownAlignCheckLinesIncluded_data() {
    QTest::addColumn<QString>("filter");
    QTest::addRow("text") << "Text files (*.txt)";
    QTest::addRow("html") << "HTML report with charts (*.html)";
  }
  void saveWritesEveryLineShownAlignCheckLinesIncluded() {
    QFETCH(QString, filter);
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    QTest::mouseClick(Button(form, "AlignCheckButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    const QStringList lines = PanelLines(form);
    QCOMPARE(lines.size(), 5);  // two verdicts, one Align Check line per candidate
    const QString path = workingDir_.filePath("every-line-" + QString(QTest::currentDataTag()));
    DialogSeen shown;
    std::unique_ptr<ModalAnswerer> answerer(SaveAs(path, shown, filter));
    Click(form, "SaveAsSpeedButton");
    QVERIFY(WaitIdle(form));
    if (filter.contains("html")) {
      const QByteArray page = Contents(path + ".html");
      // Each line a row of the page: its name, then its alignment digit, each in a cell. A verdict and
      // an Align Check line of one candidate start alike.
      QMap<QByteArray, int> rows;
      for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        ++rows[("<tr><td>" + fields[0] + "</td><td>" + fields[1] + "</td>").toLatin1()];
      }
      for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        QVERIFY2(page.count(row.key()) == row.value(), row.key().constData());
      }
      QVERIFY(page.contains("Align Check and other lines"));
    } else {
      QCOMPARE(Contents(path), (lines.join("\r\n") + "\r\n").toLatin1());
    }
  }

  void saveAfterClearWritesAnEmptyFileOverTheOldOne() {
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    const QString path = workingDir_.filePath("cleared.txt");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content\r\n");
    old.close();
    QTest::mouseClick(Button(form, "ClearButton"), Qt::LeftButton);
    DialogSeen shown;
    std::unique_ptr<ModalAnswerer> answerer(SaveAs(path, shown));
    Click(form, "SaveAsSpeedButton");
    QVERIFY(WaitIdle(form));
    // The dialog asked before overwriting, and the answer was yes.
    QVERIFY(answerer->seen.size() >= 2);
    QCOMPARE(Contents(path), QByteArray());
  }

  void cancellingSaveWritesNothing() {
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    DialogSeen shown;
    std::unique_ptr<ModalAnswerer> answerer(SaveAs({}, shown));
    Click(form, "SaveAsSpeedButton");
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer->seen.size(), size_t{1});
    QVERIFY(QDir(workingDir_.path()).entryList(QDir::Files).filter("cancel").isEmpty());
    QCOMPARE(PanelLines(form).size(), 2);
  }

  void aFileThatCannotBeWrittenGivesAnErrorBoxAndKeepsThePanel() {
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    const QStringList before = PanelLines(form);
    const QString path = "/proc/version";  // exists, and nobody may create files beside it
    DialogSeen shown;
    std::unique_ptr<ModalAnswerer> answerer(SaveAs(path, shown));
    Click(form, "SaveAsSpeedButton");
    QVERIFY(WaitIdle(form));
    QVERIFY(!answerer->seen.empty());
    const ModalAnswerer::Seen& error = answerer->seen.back();
    QCOMPARE(error.title, QCoreApplication::applicationName());
    QVERIFY2(error.text.contains(path), qPrintable(error.text));
    QCOMPARE(PanelLines(form), before);
  }

  // Print opens the preview; its Print button opens the system's print dialog, which here, with no
  // printer installed, offers a PDF file. Every page carries the heading, the column headings and its
  // number, and every line is printed once.
  void printGoesThroughThePreviewAndTheDialogToAPdf() {
    const QString pdfText = QStandardPaths::findExecutable("pdftotext");
    const QString pdfInfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfText.isEmpty() || pdfInfo.isEmpty())
      QSKIP("reading the PDF needs pdftotext and pdfinfo (poppler-utils)");
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    QStringList added;
    for (int i = 0; i < 150; ++i)
      added << QString("StrLen_Line_%1\t%2\t%3\t%4\t%5")
                   .arg(i)
                   .arg(QString("048C")[i % 4])
                   .arg(400 + i)
                   .arg(700 + i)
                   .arg(1100 + 2 * i);
    OnWorker(form, [&](Workbench& workbench) {
      for (const QString& line : added) workbench.ReportRichEdit.Add(line.toStdString());
    });
    const QString pdf = workingDir_.filePath("printed.pdf");
    int previewPages = 0;
    ModalAnswerer answerer([&](QWidget& modal) {
      if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&modal)) {
        previewPages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        for (QAction* action : preview->findChildren<QAction*>()) {
          if (action->text() == "Print") action->trigger();
        }
      } else if (auto* dialog = qobject_cast<QPrintDialog*>(&modal)) {
        dialog->findChild<QLineEdit*>("filename")->setText(pdf);
        dialog->accept();
      }
    });
    Click(form, "PrintSpeedButton");
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer.seen.size(), size_t{2});

    QProcess info;
    info.start(pdfInfo, {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QRegularExpressionMatch pagesLine =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(pagesLine.hasMatch());
    const int pages = pagesLine.captured(1).toInt();
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    QCOMPARE(previewPages, pages);
    QByteArray title("/Title (\xfe\xff");
    for (const char* c = kPrintJobTitle; *c != 0; ++c) title.append('\0').append(*c);
    QVERIFY(Contents(pdf).contains(title + ")"));

    QProcess text;
    text.start(pdfText, {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QStringList sheets = printed.split('\f');
    if (sheets.last().trimmed().isEmpty()) sheets.removeLast();
    QCOMPARE(sheets.size(), pages);
    const PrintHeading heading = SystemPrintHeading();
    QVERIFY(heading.program.startsWith("StrLenBV " + QString::fromStdString(ProgramVersion())));
    QString everyLine;
    for (int number = 1; number <= pages; ++number) {
      const QString& sheet = sheets[number - 1];
      for (const QString& expected : {heading.program, QString(kPrintJobTitle), heading.machine.left(30),
                                      QString("Page %1 of %2").arg(number).arg(pages)}) {
        QVERIFY2(sheet.contains(expected), qPrintable(QString("page %1 lacks %2").arg(number).arg(expected)));
      }
      QVERIFY2(
          sheet.contains(QRegularExpression("Function Name\\s+Align\\s+SubBench1\\s+SubBench2\\s+Bench")),
          qPrintable(sheet));
      // The time of printing: a date and a time of day, as the regional formats write them.
      QVERIFY2(sheet.contains(QRegularExpression("\\d+:\\d\\d:\\d\\d")), qPrintable(sheet));
      everyLine += sheet;
    }
    for (int i = 0; i < 150; ++i) {
      const QRegularExpression line(QString("StrLen_Line_%1\\s+%2\\s+%3\\s+%4\\s+%5\\b")
                                        .arg(i)
                                        .arg(QString("048C")[i % 4])
                                        .arg(400 + i)
                                        .arg(700 + i)
                                        .arg(1100 + 2 * i));
      QVERIFY2(everyLine.count(line) == 1,
               qPrintable(QString("line %1 printed %2 times").arg(i).arg(everyLine.count(line))));
    }
    QCOMPARE(PanelLines(form), added);
  }

  void cancellingThePreviewPrintsNothing() {
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    const QStringList before = QDir(workingDir_.path()).entryList(QDir::Files);
    ModalAnswerer answerer([](QWidget& modal) {
      if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
    });
    Click(form, "PrintSpeedButton");
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer.seen.size(), size_t{1});
    QCOMPARE(QDir(workingDir_.path()).entryList(QDir::Files), before);
    QCOMPARE(PanelLines(form).size(), 2);
  }

  // On paper as on the screen, each field starts at its tab stop.
  // Every other line on a band in the panel's info-tip colour; a grey-scale printer gets a light grey,
  // which prints as the same light band.
  void printedBandsFollowThePrintersColourMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("band");
    QTest::addRow("colour") << int(QPrinter::Color) << QColor(0xff, 0xff, 0xe1);
    QTest::addRow("grey scale") << int(QPrinter::GrayScale) << QColor(0xeb, 0xeb, 0xeb);
  }
  void printedBandsFollowThePrintersColourMode() {
    QFETCH(int, mode);
    QFETCH(QColor, band);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(workingDir_.filePath("bands.pdf"));
    printer.setColorMode(static_cast<QPrinter::ColorMode>(mode));
    const auto document =
        ReportDocument({"StrLen_A\t0\tPassed", "StrLen_B\t4\tPassed", "StrLen_C\t8\tPassed"}, QFont(), {95},
                       printer, printer.pageRect(QPrinter::DevicePixel).size());
    QTextBlock block = document->firstBlock();
    for (int i = 0; i < 3; ++i, block = block.next()) {
      QVERIFY(block.isValid());
      const QBrush background = block.blockFormat().background();
      if (i % 2 == 0) {
        QCOMPARE(background.style(), Qt::NoBrush);
      } else {
        QCOMPARE(background.color(), band);
      }
    }
  }

  void printedFieldsStandAtTheTabStops() {
    TMainForm form(BrokenRows(), {});
    QVERIFY(WaitIdle(form));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(workingDir_.filePath("layout.pdf"));
    const QString line = "StrLen_QVR_IA32_10_b\tC\t4567\t5678\t10245";
    const auto document =
        ReportDocument({line.toStdString()}, form.findChild<QPlainTextEdit*>("ReportRichEdit")->font(),
                       form.TabStops(), printer, printer.pageRect(QPrinter::DevicePixel).size());
    const QTextLine layout = document->firstBlock().layout()->lineAt(0);
    int field = 0;
    for (int i = 0; i < line.size(); ++i) {
      if (line[i] != '\t') continue;
      const double points = layout.cursorToX(i + 1) * 72 / printer.logicalDpiX();
      QVERIFY2(qAbs(points - form.TabStops()[field]) < 0.5, qPrintable(QString::number(points)));
      ++field;
    }
    QCOMPARE(field, 4);
    QCOMPARE(form.TabStops().size(), size_t{4});
  }
};

}  // namespace strlenbv::gui_test

QTEST_MAIN(strlenbv::gui_test::SavePrintTest)
#include "save_print_test.moc"
