// The main window's helpers that need no window: the status line's progress, the display check made
// before the application exists, Save's default folder and the window font.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTest>
#include <map>

#include "app/gui/display_check.h"
#include "app/gui/save_folder.h"
#include "app/gui/window_font.h"
#include "app/run_progress.h"
#include "candidates/registry.h"

namespace strlenbv::gui_test {

class WindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  // The status line from the run driver's counts: candidates finished, the test or repetition
  // under way, and the time left at the pace of the candidates finished.
  void progressNamesTheStepUnderWayAndTheTimeLeft_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("test");
    QTest::addColumn<int>("repetitions");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addRow("no run") << 0 << 0 << 0 << 0 << 0.0 << "";
    QTest::addRow("started") << 133 << 0 << 0 << 0 << 3.0 << "candidate 1 of 133";
    QTest::addRow("36 done in 360 s")
        << 133 << 36 << 0 << 0 << 360.0 << "candidate 37 of 133, about 16 min left";
    QTest::addRow("last under way") << 133 << 132 << 0 << 0 << 1320.0
                                    << "candidate 133 of 133, less than a minute left";
    QTest::addRow("all done") << 133 << 133 << 0 << 0 << 1330.0 << "candidate 133 of 133";
    QTest::addRow("one validation") << 1 << 0 << 11 << 0 << 50.0 << "test 11 of 17, 40 %";
    QTest::addRow("one benchmark") << 1 << 0 << 0 << 44 << 1.0 << "repetition 6 of 44";
    QTest::addRow("validation inside a run")
        << 4 << 1 << 3 << 0 << 10.0 << "candidate 2 of 4, test 3 of 17, 40 %, less than a minute left";
  }
  void progressNamesTheStepUnderWayAndTheTimeLeft() {
    QFETCH(int, total);
    QFETCH(int, done);
    QFETCH(int, test);
    QFETCH(int, repetitions);
    QFETCH(double, seconds);
    QFETCH(QString, text);
    RunProgress progress;
    progress.total = total;
    progress.done = done;
    progress.test = test;
    progress.testPercent = 40;
    progress.repetitions = repetitions;
    progress.repetition = 5;
    progress.seconds = seconds;
    QCOMPARE(QString::fromStdString(RunProgressText(progress)), text);
  }

  void aStoppedRunSaysWhereItStopped() {
    RunProgress run;
    run.total = 133;
    run.done = 12;
    QCOMPARE(QString::fromStdString(StoppingText(run)), QString("Stopping after the current candidate"));
    QCOMPARE(QString::fromStdString(StoppedRunText(run)), QString("Stopped after 12 of 133 candidates"));
    RunProgress one;
    one.total = 1;
    one.test = 11;
    QCOMPARE(QString::fromStdString(StoppingText(one)), QString("Stopping after the current test"));
    QCOMPARE(QString::fromStdString(StoppedRunText(one)), QString("Stopped after test 11 of 17"));
  }

  void timeLeftInWholeMinutes() {
    QCOMPARE(QString::fromStdString(TimeLeftText(59.9)), QString("less than a minute left"));
    QCOMPARE(QString::fromStdString(TimeLeftText(60)), QString("about 1 min left"));
    QCOMPARE(QString::fromStdString(TimeLeftText(14 * 60 + 29)), QString("about 14 min left"));
    QCOMPARE(QString::fromStdString(TimeLeftText(14 * 60 + 31)), QString("about 15 min left"));
  }

  void aDisplayIsAnEnvironmentVariableOrAnArgument_data() {
    QTest::addColumn<QStringList>("environment");  // NAME=value
    QTest::addColumn<QStringList>("arguments");    // after the program's name
    QTest::addColumn<bool>("display");
    QTest::addRow("nothing") << QStringList() << QStringList({"/V"}) << false;
    QTest::addRow("X") << QStringList({"DISPLAY=:0"}) << QStringList() << true;
    QTest::addRow("Wayland") << QStringList({"WAYLAND_DISPLAY=wayland-0"}) << QStringList() << true;
    QTest::addRow("platform variable") << QStringList({"QT_QPA_PLATFORM=offscreen"}) << QStringList() << true;
    QTest::addRow("empty variables") << QStringList({"DISPLAY=", "QT_QPA_PLATFORM="}) << QStringList()
                                     << false;
    QTest::addRow("-platform") << QStringList() << QStringList({"-platform", "offscreen"}) << true;
    QTest::addRow("--platform") << QStringList() << QStringList({"/V", "--platform", "offscreen"}) << true;
    QTest::addRow("-display") << QStringList() << QStringList({"-display", ":1"}) << true;
    QTest::addRow("-platform without a value") << QStringList() << QStringList({"-platform"}) << false;
    QTest::addRow("other option") << QStringList() << QStringList({"-platformx", "offscreen"}) << false;
    QTest::addRow("no dash") << QStringList() << QStringList({"platform", "offscreen"}) << false;
  }
  void aDisplayIsAnEnvironmentVariableOrAnArgument() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    std::map<std::string, std::string> variables;
    for (const QString& entry : environment) {
      variables[entry.section('=', 0, 0).toStdString()] = entry.section('=', 1).toStdString();
    }
    std::vector<std::string> texts = {"StrLenBV"};
    for (const QString& argument : arguments) texts.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const bool found = HasDisplay({argv.data(), argv.size() - 1}, [&](const char* name) -> const char* {
      const auto it = variables.find(name);
      return it == variables.end() ? nullptr : it->second.c_str();
    });
    QCOMPARE(found, display);
  }

  void saveProposesTheFirstWritableFolder_data() {
    QTest::addColumn<QStringList>("writable");
    QTest::addColumn<QString>("proposed");
    QTest::addRow("program folder") << QStringList({"/opt/p", "/work", "/home/u"}) << "/opt/p";
    QTest::addRow("installed program") << QStringList({"/work", "/home/u"}) << "/work";
    QTest::addRow("read-only working directory") << QStringList({"/home/u"}) << "/home/u";
    QTest::addRow("nothing writable") << QStringList() << "/home/u";
  }
  void saveProposesTheFirstWritableFolder() {
    QFETCH(QStringList, writable);
    QFETCH(QString, proposed);
    QCOMPARE(FirstWritableFolder({"/opt/p", "/work", "/home/u"},
                                 [&](const QString& folder) { return writable.contains(folder); }),
             proposed);
  }

  // Regression: one long name of a user's routine shrank the whole window's font to 6 points.
  void theFontStays8PointsAndFitsTheRegistryNames() {
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    std::vector<std::string> names;
    for (const CandidateRow& row : Registry()) names.emplace_back(row.name);
    const double dpi = 96;
    const QFont designed = DesignedWindowFont(desktop, names, dpi);
    names.emplace_back("StrLen_User_" + std::string(80, 'W'));
    const QFont withLongName = DesignedWindowFont(desktop, names, dpi);
    QCOMPARE(withLongName.pointSizeF(), 8.0);
    QCOMPARE(withLongName.stretch(), designed.stretch());
    const double room = kFirstReportTabStopPt * dpi / 72 - kNameClearancePx;
    for (const CandidateRow& row : Registry()) {
      QVERIFY2(QFontMetricsF(withLongName).horizontalAdvance(row.name) <= room, row.name);
    }
  }
};

}  // namespace strlenbv::gui_test

QTEST_MAIN(strlenbv::gui_test::WindowPartsTest)
#include "window_parts_test.moc"
