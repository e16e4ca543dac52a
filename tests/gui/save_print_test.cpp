// Save and Print: the dialog Save opens, the bytes it writes, the PDF that Print makes, and the errors
// of both, after which the report panel still holds its lines.
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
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
    QVERIFY(WaitIdle(form));  // a click during the run would start nothing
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

  void printMakesOneJobWithTheReportLines() {
    const QString ghostscript = QStandardPaths::findExecutable("gs");
    if (ghostscript.isEmpty()) QSKIP("reading the PDF's text needs Ghostscript (gs)");
    TMainForm form(BrokenRows(), {});
    const QString pdf = workingDir_.filePath("printed.pdf");
    form.makePrinter = [pdf] {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      return printer;
    };
    ValidateTwo(form);
    Click(form, "PrintSpeedButton");
    QVERIFY(WaitIdle(form));
    QProcess text;
    text.start(ghostscript, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", pdf});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* name : {"StrLen_Broken_PlusOne", "StrLen_Broken_Ud2"}) {
      QVERIFY2(printed.contains(QRegularExpression(QString(name) + "\\s+[0-9A-F]\\s+Failed")),
               qPrintable(printed));
    }
    // The job's title is the document's title, which the PDF keeps as UTF-16 text.
    QByteArray title("/Title (\xfe\xff");
    for (const char* c = kPrintJobTitle; *c != 0; ++c) title.append('\0').append(*c);
    QVERIFY(Contents(pdf).contains(title + ")"));
  }

  // On paper as on the screen, each field starts at its tab stop.
  void printedFieldsStandAtTheTabStops() {
    TMainForm form(BrokenRows(), {});
    QVERIFY(WaitIdle(form));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(workingDir_.filePath("layout.pdf"));
    const QString line = "StrLen_QVR_IA32_10_b\tC\t4567\t5678\t10245";
    const auto document =
        ReportDocument({line.toStdString()}, form.findChild<QPlainTextEdit*>("ReportRichEdit")->font(),
                       form.TabStops(), printer);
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

  void printWithoutAPrinterSaysSoAndKeepsThePanel() {
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    TMainForm form(BrokenRows(), {});
    ValidateTwo(form);
    const QStringList before = PanelLines(form);
    ModalAnswerer answerer;
    Click(form, "PrintSpeedButton");
    QVERIFY(WaitIdle(form));
    QCOMPARE(answerer.seen.size(), size_t{1});
    QVERIFY2(answerer.seen[0].text.contains("no default printer"), qPrintable(answerer.seen[0].text));
    QCOMPARE(PanelLines(form), before);
  }
};

}  // namespace strlenbv::gui_test

QTEST_MAIN(strlenbv::gui_test::SavePrintTest)
#include "save_print_test.moc"
