// Not a test: drives the real window under a display (Xvfb with a window manager) the way a person
// would, and takes the screenshots of the documentation with ImageMagick's import; scripts/screenshots
// takes all four (scale factors 1 and 1.5, light and dark):
//   xvfb-run -a -s "-screen 0 1920x1200x24" sh -c 'openbox & sleep 1; strlenbv_screenshot_tour OUTPUT_DIR'
// With --dark after the folder it takes the dark-theme picture, during a Benchmark All that it then
// stops. Under QT_SCALE_FACTOR other than 1 the pictures' names end in the factor
// ("screenshot-main-1.5x.png").
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "app/gui/AboutUnit.h"
#include "tests/gui/gui_test_support.h"

namespace strlenbv::gui_test {
namespace {

int IndexOf(TMainForm& form, const char* name) {
  for (const CandidateRow& row : form.Host().Candidates()) {
    if (std::string(row.name) == name) return row.index;
  }
  return -1;
}

void Click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton);
  QTest::qWait(30);
}

void SelectAnd(TMainForm& form, const char* candidate, const char* button) {
  auto* group = form.findChild<QButtonGroup*>("FunctionSelectionRadioGroup");
  Click(group->button(IndexOf(form, candidate)));
  Click(Button(form, button));
  WaitIdle(form, 600000);  // the other run buttons are disabled while a run goes
}

// The window with the window manager's frame.
void Shoot(const QWidget& window, const QString& path) {
  QTest::qWait(300);
  // The frame in the screen's pixels: under a scale factor the window's geometry is in scaled ones.
  const qreal ratio = window.devicePixelRatioF();
  const QRect logical = window.frameGeometry();
  const QRect frame(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                    QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
  const QString crop =
      QString("%1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
  QProcess::execute("import", {"-window", "root", "-crop", crop, "+repage", path});
  std::printf("wrote %s\n", qPrintable(path));
}

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x30));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::AlternateBase, QColor(0x2d, 0x2d, 0x30));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x40));
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::ToolTipBase, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::ToolTipText, Qt::white);
  dark.setColor(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  // Disabled controls in grey, as a desktop's dark theme draws them.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
  }
  return dark;
}

// "", or "-1.5x" under QT_SCALE_FACTOR=1.5.
QString ScaleSuffix() {
  const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR");
  return factor.isEmpty() || factor.toDouble() == 1 ? QString() : "-" + factor + "x";
}

int Tour(const QString& output, bool darkTheme) {
  if (darkTheme) {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(DarkPalette());
  }
  TMainForm form(Registry(), {});
  form.show();
  WaitIdle(form);
  // Run-to-run spread: one copy twice; alignment spread: the copies of two algorithms.
  for (const char* candidate :
       {"StrLen_QVR_SSE2_1_a", "StrLen_QVR_SSE2_1_b", "StrLen_QVR_SSE2_1_a", "StrLen_HNX_SSE2_2_a",
        "StrLen_HNX_SSE2_2_c", "StrLen_QVR_IA32_10_b", "StrLen_GDW_IA32_4_d", "StrLen_RTL"}) {
    SelectAnd(form, candidate, "BenchmarkButton");
  }
  WaitIdle(form, 600000);
  if (darkTheme) {
    // A few candidates into Benchmark All the status line has a time left; the ranking holds the
    // lines above, so the spread boxes keep their colours.
    Click(Button(form, "RunAllBenchmarksButton"));
    QTest::qWait(20000);
    Shoot(form, QDir(output).filePath("screenshot-dark" + ScaleSuffix() + ".png"));
    Click(Button(form, "RunAllBenchmarksButton"));  // "Running": stop after the candidate under way
    WaitIdle(form, 600000);
    return 0;
  }
  // Validation lines below the ranking: the panel holds both kinds of line.
  SelectAnd(form, "StrLen_HNX_SSE2_2_a", "ValidateButton");
  WaitIdle(form, 600000);
  Shoot(form, QDir(output).filePath("screenshot-main" + ScaleSuffix() + ".png"));

  QTimer::singleShot(800, [&] {
    Shoot(form.AboutForm(), QDir(output).filePath("screenshot-about" + ScaleSuffix() + ".png"));
    form.AboutForm().accept();
  });
  Click(form.findChild<QToolButton*>("AboutSpeedButton"));
  WaitIdle(form);
  return 0;
}

}  // namespace
}  // namespace strlenbv::gui_test

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("StrLenBV");
  QApplication::setWindowIcon(QIcon(":/strlenbv/icons/strlenbv.png"));
  return strlenbv::gui_test::Tour(argc > 1 ? argv[1] : ".", argc > 2 && std::string(argv[2]) == "--dark");
}
