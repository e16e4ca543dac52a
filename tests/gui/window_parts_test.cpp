// The main window's helpers that need no window: the status line's progress, the display check made
// before the application exists, Save's default folder and the window font.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTest>
#include <map>

#include "app/gui/display_check.h"
#include "app/gui/run_progress.h"
#include "app/gui/save_folder.h"
#include "app/gui/window_font.h"
#include "candidates/registry.h"

namespace strlenbv::gui_test {

class WindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void progressNamesTheCandidateUnderWayAndTheTimeLeft_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // 133 steps from 5 lines at 100 s.
    QTest::addRow("started") << 5 << 100.0 << "candidate 1 of 133";
    QTest::addRow("36 done in 360 s") << 41 << 460.0 << "candidate 37 of 133, about 16 min left";
    QTest::addRow("last under way") << 137 << 1420.0 << "candidate 133 of 133, less than a minute left";
    QTest::addRow("all done") << 138 << 1430.0 << "candidate 133 of 133";
    QTest::addRow("lines cleared") << 0 << 200.0 << "candidate 1 of 133";
  }
  void progressNamesTheCandidateUnderWayAndTheTimeLeft() {
    QFETCH(int, lines);
    QFETCH(double, seconds);
    QFETCH(QString, text);
    RunProgress progress;
    QVERIFY(!progress.Going());
    QCOMPARE(QString::fromStdString(progress.Text(lines, seconds)), QString());
    progress.Start(133, 5, 100);
    QCOMPARE(QString::fromStdString(progress.Text(lines, seconds)), text);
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
