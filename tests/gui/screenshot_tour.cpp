// Not a test: drives the real window under a display (Xvfb) the way a person would, and takes the
// screenshots of the documentation with ImageMagick's import.
//   xvfb-run -a -s "-screen 0 1280x800x24" strlenbv_screenshot_tour OUTPUT_DIR
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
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
}

void Shoot(const QString& path) {
  QTest::qWait(300);
  QProcess::execute("import", {"-window", "root", path});
  std::printf("wrote %s\n", qPrintable(path));
}

int Tour(const QString& output) {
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
  // Validation lines below the ranking: the panel holds both kinds of line.
  SelectAnd(form, "StrLen_HNX_SSE2_2_a", "ValidateButton");
  WaitIdle(form, 600000);
  Shoot(QDir(output).filePath("screenshot-main.png"));

  QTimer::singleShot(800, [&] {
    Shoot(QDir(output).filePath("screenshot-about.png"));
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
  return strlenbv::gui_test::Tour(argc > 1 ? argv[1] : ".");
}
