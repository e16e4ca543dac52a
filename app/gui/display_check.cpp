/*
 * Decides whether a display is configured and turns a failed platform start into one line on
 * stderr and exit status 2. HasDisplay only reads variables and arguments; it opens nothing.
 * DisplayStartupGuard covers the opening itself: its constructor holds stderr and installs
 * StartupMessageHandler, which shares the file's globals with the destructor. These globals are
 * one set per process, so guards must not overlap.
 */
#include "app/gui/display_check.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/environment.h"
#include "platform/standard_output.h"

namespace strlenbv {
namespace {

bool Set(const char* value) {
  return value != nullptr && *value != 0;
}

// Qt takes "-name value" and "--name value".
bool NamesItsValue(std::string_view argument, std::string_view name) {
  // "--platform" loses one dash and then matches like "-platform"; "-platform=xcb" fails on its
  // length.
  if (argument.starts_with("--")) argument.remove_prefix(1);
  return argument.size() == name.size() + 1 && argument[0] == '-' && argument.substr(1) == name;
}

std::mutex g_startupMutex;
std::string g_firstReason;  // the first warning Qt gave while the platform was opening
QtMessageHandler g_previousHandler = nullptr;
// What the display libraries write to stderr themselves while the platform opens ("Authorization
// required, ..."): held, and written out only once the platform is open.
std::optional<HeldStandardError> g_held;

void ReleaseStderr(bool replay) {
  if (!g_held) return;
  g_held->Release(replay);
  g_held.reset();
}

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::lock_guard lock(g_startupMutex);
  // Later messages are dropped, since the first one becomes the reason.
  if (g_firstReason.empty()) g_firstReason = message.toStdString();
  if (type != QtFatalMsg) return;
  // The hold ends before the line is printed, so the line itself reaches stderr.
  ReleaseStderr(false);
  std::fprintf(stderr, "%s\n", DisplayFailureMessage(g_firstReason).c_str());
  std::fflush(stderr);
  // Returning from a fatal message would let Qt abort; _Exit also skips destructors while
  // QApplication is only half built.
  std::_Exit(2);
}

}  // namespace

std::string DisplayFailureMessage(const std::string& reason) {
  std::string where;
  for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    // An empty variable counts as unset, so the next one is tried.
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
  g_held.emplace();
  g_previousHandler = qInstallMessageHandler(StartupMessageHandler);
}

DisplayStartupGuard::~DisplayStartupGuard() {
  // The old handler returns first; the lock then waits for a call still inside ours.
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
  // Stops one short because an option needs a value after it: a final "-platform" does not count.
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == nullptr) break;
    const std::string_view argument = arguments[i];
    if ((NamesItsValue(argument, "platform") || NamesItsValue(argument, "display")) && Set(arguments[i + 1]))
      return true;
  }
  return false;
}

}  // namespace strlenbv
