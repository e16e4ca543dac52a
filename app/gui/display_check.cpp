#include "app/gui/display_check.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <unistd.h>

#include "platform/environment.h"

namespace strlenbv {
namespace {

bool Set(const char* value) {
  return value != nullptr && *value != 0;
}

// Qt takes "-name value" and "--name value".
bool NamesItsValue(std::string_view argument, std::string_view name) {
  if (argument.starts_with("--")) argument.remove_prefix(1);
  return argument.size() == name.size() + 1 && argument[0] == '-' && argument.substr(1) == name;
}

std::mutex g_startupMutex;
std::string g_firstReason;  // the first warning Qt gave while the platform was opening
QtMessageHandler g_previousHandler = nullptr;
// What the display libraries write to stderr themselves while the platform opens ("Authorization
// required, ..."): held in a file, and written out only once the platform is open.
int g_stderr = -1;            // the real stderr meanwhile
std::FILE* g_held = nullptr;  // what was written to stderr meanwhile

void HoldStderr() {
  std::fflush(stderr);
  g_held = std::tmpfile();
  if (g_held == nullptr) return;
  g_stderr = dup(STDERR_FILENO);
  if (g_stderr < 0 || dup2(fileno(g_held), STDERR_FILENO) < 0) {
    if (g_stderr >= 0) close(g_stderr);
    g_stderr = -1;
    std::fclose(g_held);
    g_held = nullptr;
  }
}

// Puts the real stderr back; `replay` writes out what was held.
void ReleaseStderr(bool replay) {
  if (g_held == nullptr) return;
  std::fflush(stderr);
  dup2(g_stderr, STDERR_FILENO);
  close(g_stderr);
  g_stderr = -1;
  if (replay) {
    std::rewind(g_held);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, g_held)) > 0;) std::fwrite(buffer, 1, n, stderr);
    std::fflush(stderr);
  }
  std::fclose(g_held);
  g_held = nullptr;
}

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::lock_guard lock(g_startupMutex);
  if (g_firstReason.empty()) g_firstReason = message.toStdString();
  if (type != QtFatalMsg) return;
  ReleaseStderr(false);
  std::fprintf(stderr, "%s\n", DisplayFailureMessage(g_firstReason).c_str());
  std::fflush(stderr);
  std::_Exit(2);
}

}  // namespace

std::string DisplayFailureMessage(const std::string& reason) {
  std::string where;
  for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    if (const char* value = EnvironmentValue(variable); Set(value)) {
      where = std::string(variable) + '=' + value;
      break;
    }
  }
  std::string line = "StrLenBV: the display could not be opened";
  if (!where.empty()) line += " (" + where + ")";
  if (!reason.empty()) line += ": " + reason;
  return line + "; run \"StrLenBV -platform offscreen\", or strlenbv-cli for unattended runs";
}

DisplayStartupGuard::DisplayStartupGuard() {
  HoldStderr();
  g_previousHandler = qInstallMessageHandler(StartupMessageHandler);
}

DisplayStartupGuard::~DisplayStartupGuard() {
  qInstallMessageHandler(g_previousHandler);
  std::lock_guard lock(g_startupMutex);
  ReleaseStderr(true);
  g_firstReason.clear();
}

bool HasDisplay(std::span<char* const> arguments,
                const std::function<const char*(const char*)>& environment) {
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    if (Set(environment(variable))) return true;
  }
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == nullptr) break;
    const std::string_view argument = arguments[i];
    if ((NamesItsValue(argument, "platform") || NamesItsValue(argument, "display")) && Set(arguments[i + 1]))
      return true;
  }
  return false;
}

}  // namespace strlenbv
