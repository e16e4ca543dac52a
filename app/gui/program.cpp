/*
 * Runs the program in a fixed order: display check, QApplication under the startup guard,
 * application properties, main window, message loop. The loop's result becomes the exit code.
 */
#include "app/gui/program.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/gui/MainUnit.h"
#include "app/gui/display_check.h"
#include "platform/environment.h"
#include "sysinfo/version_number.h"

namespace strlenbv {

int RunStrLenBV(int argc, char** argv, std::vector<CandidateRow> candidates) {
  if (!HasDisplay({argv, static_cast<size_t>(argc)}, EnvironmentValue)) {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return 2;
  }
  // Optional, so that reset() can end the guard as soon as QApplication exists; later Qt messages
  // go to the previous handler and do not end the program this way.
  std::optional<DisplayStartupGuard> startup(std::in_place);
  QApplication application(argc, argv);
  startup.reset();
  QApplication::setApplicationName("StrLenBV");
  QApplication::setApplicationVersion(STRLENBV_PROGRAM_VERSION);
  QApplication::setDesktopFileName("strlenbv");
  QApplication::setWindowIcon(QIcon(":/strlenbv/icons/strlenbv.png"));

  // QApplication has taken its own options (-platform, ...) out of argv; the rest are ours.
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  TMainForm mainForm(std::move(candidates), parameters);
  mainForm.show();
  return QApplication::exec();
}

}  // namespace strlenbv
