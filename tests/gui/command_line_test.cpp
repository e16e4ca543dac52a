// The switches of the GUI program and the unattended runs they start once the window is shown.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line_switches.h"
#include "tests/gui/gui_test_support.h"

namespace strlenbv::gui_test {

class CommandLineTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir workingDir_;

  struct Unattended {
    std::unique_ptr<TMainForm> form;
    int exitCode = -1;
  };
  // A window started with `parameters`; its end of program is recorded, not carried out.
  static std::unique_ptr<Unattended> Start(const std::vector<std::string>& parameters,
                                           std::function<void(TMainForm&)> beforeShow = {}) {
    auto run = std::make_unique<Unattended>();
    run->form = std::make_unique<TMainForm>(FaultingRows(), parameters);
    run->form->exitProgram = [raw = run.get()](int exitCode) { raw->exitCode = exitCode; };
    if (beforeShow) beforeShow(*run->form);
    run->form->show();
    return run;
  }

  // Waits for the command line to be handled (it is posted at creation) and the run it starts.
  static bool Settle(Unattended& run) {
    QTest::qWait(20);
    return WaitIdle(*run.form, 60000);
  }

  struct LogNames {
    QString validation, benchmark, results;
  };
  // The names start-up gives the logs on this machine, each holding an old entry.
  static LogNames OldLogs() {
    TMainForm form(FaultingRows(), {});
    LogNames names;
    OnWorker(form, [&](Workbench& workbench) {
      names = {QString::fromStdString(workbench.ValidationLogName),
               QString::fromStdString(workbench.BenchmarkLogName),
               QString::fromStdString(workbench.ResultsLogName)};
    });
    for (const QString& name : {names.validation, names.benchmark, names.results}) {
      QFile file(name);
      file.open(QIODevice::WriteOnly);
      file.write("old entry\r\n");
    }
    return names;
  }

 private slots:
  void initTestCase() {
    QVERIFY(workingDir_.isValid());
    QDir::setCurrent(workingDir_.path());
  }

  void switchesNeedTheirPrefixAndTheExactText_data() {
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("c");
    QTest::addColumn<bool>("b");
    QTest::addColumn<bool>("v");
    QTest::addRow("none") << QStringList() << false << false << false;
    QTest::addRow("/b -B /B") << QStringList({"/b"}) << false << true << false;
    QTest::addRow("-B") << QStringList({"-B"}) << false << true << false;
    QTest::addRow("-b /v") << QStringList({"-b", "/v"}) << false << true << true;
    QTest::addRow("/C /V") << QStringList({"/C", "/V"}) << true << false << true;
    QTest::addRow("-c") << QStringList({"-c"}) << true << false << false;
    QTest::addRow("no prefix") << QStringList({"C", "V", "b"}) << false << false << false;
    QTest::addRow("longer text") << QStringList({"/bx", "-vv", "/"}) << false << false << false;
    QTest::addRow("two prefixes") << QStringList({"--b", "//v", "-/c"}) << false << false << false;
    QTest::addRow("empty") << QStringList({""}) << false << false << false;
  }
  void switchesNeedTheirPrefixAndTheExactText() {
    QFETCH(QStringList, parameters);
    QFETCH(bool, c);
    QFETCH(bool, b);
    QFETCH(bool, v);
    std::vector<std::string> list;
    for (const QString& parameter : parameters) list.push_back(parameter.toStdString());
    const CommandLineSwitches switches = ParseCommandLineSwitches(list);
    QCOMPARE(switches.anyParameter, !parameters.isEmpty());
    QCOMPARE(switches.deleteLogs, c);
    QCOMPARE(switches.benchmarkAll, b);
    QCOMPARE(switches.validateAll, v);
  }

  void validateAllRunsAndEndsWithExitCode0() {
    const auto run = Start({"/V"});
    QVERIFY(Settle(*run));
    QCOMPARE(run->exitCode, 0);
    const QStringList lines = PanelLines(*run->form);
    QCOMPARE(lines.size(), 3);
    for (const QString& line : lines)
      QVERIFY2(line.endsWith("\tFailed") && line.count('\t') == 2, qPrintable(line));
    QCOMPARE(Caption(*run->form, "ValidateAllButton"), QString("Validate All"));
    QVERIFY(run->form->isEnabled());
  }

  void benchmarkAllWinsOverValidateAll() {
    const auto run = Start({"-b", "/v"});
    QVERIFY(Settle(*run));
    QCOMPARE(run->exitCode, 0);
    const QStringList lines = PanelLines(*run->form);
    QCOMPARE(lines.size(), 3);
    for (const QString& line : lines) QVERIFY2(line.endsWith("\tFailed\t9999\t9999\t9999"), qPrintable(line));
    QCOMPARE(Caption(*run->form, "RunAllBenchmarksButton"), QString("Run All"));
  }

  void otherParametersLeaveTheWindowOpen_data() {
    QTest::addColumn<QStringList>("parameters");
    QTest::addRow("V without prefix") << QStringList({"V"});
    QTest::addRow("unknown") << QStringList({"/X", "results.txt"});
  }
  void otherParametersLeaveTheWindowOpen() {
    QFETCH(QStringList, parameters);
    std::vector<std::string> list;
    for (const QString& parameter : parameters) list.push_back(parameter.toStdString());
    const auto run = Start(list);
    QVERIFY(Settle(*run));
    QCOMPARE(run->exitCode, -1);
    QVERIFY(PanelLines(*run->form).isEmpty());
    QVERIFY(run->form->isVisible());
  }

  void deleteLogsAloneKeepsTheWindowOpen() {
    const LogNames logs = OldLogs();
    QVERIFY(!logs.validation.isEmpty() && QFile::exists(logs.validation) && QFile::exists(logs.benchmark));
    const auto run = Start({"/c"});
    QVERIFY(Settle(*run));
    QVERIFY(!QFile::exists(logs.validation));
    QVERIFY(!QFile::exists(logs.benchmark));
    QVERIFY(QFile::exists(logs.results));
    QCOMPARE(run->exitCode, -1);
    QVERIFY(run->form->isVisible());
  }

  void deleteLogsThenValidateAllLeavesOnlyThisRunInTheLog() {
    const LogNames logs = OldLogs();
    const auto run = Start({"/C", "/V"});
    QVERIFY(Settle(*run));
    QCOMPARE(run->exitCode, 0);
    QFile log(logs.validation);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QVERIFY(lines[0].startsWith("[") && lines[0].contains("] Running "));
    QCOMPARE(lines.count("old entry\r"), 0);
    QCOMPARE(std::count_if(lines.begin(), lines.end(),
                           [](const QByteArray& l) { return l.contains("] Running "); }),
             1);
    QVERIFY(!QFile::exists(logs.benchmark));
  }

  // An error that the run does not catch is shown, and the window stays open for interactive use.
  void anUncaughtErrorKeepsTheWindowOpen() {
    const auto run = Start({"/B"}, [](TMainForm& form) {
      form.Host().Post(
          [](Workbench& workbench) { workbench.ReportRichEdit.Add("StrLen_Earlier\t0\tPassed"); });
    });
    ModalAnswerer answerer;
    QVERIFY(Settle(*run));
    QCOMPARE(run->exitCode, -1);
    QCOMPARE(answerer.seen.size(), size_t{1});
    QCOMPARE(answerer.seen[0].text, QString("'Passed' is not a valid floating point value"));
    QVERIFY(run->form->isVisible());
  }
};

}  // namespace strlenbv::gui_test

QTEST_MAIN(strlenbv::gui_test::CommandLineTest)
#include "command_line_test.moc"
