#include "platform/terminal.h"

#include <windows.h>
// After windows.h, which it needs.
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace strlenbv {
namespace {

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

// The console of the standard error stream, when it has one, and what the tool changed of it.
struct ConsoleState {
  bool prepared = false;
  bool errorIsConsole = false;
  bool escapes = false;
  UINT savedOutputCodePage = 0;
  HANDLE errorHandle = INVALID_HANDLE_VALUE;
  bool errorModeChanged = false;
  DWORD savedErrorMode = 0;
  std::string plainErase;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

HANDLE ConsoleOf(FILE* stream, DWORD& mode) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return INVALID_HANDLE_VALUE;
  return handle;
}

// The console as it was: its code page and modes are the console's, not the process's.
void RestoreConsole() {
  ConsoleState& state = State();
  std::fflush(stdout);
  std::fflush(stderr);
  if (state.savedOutputCodePage != 0) SetConsoleOutputCP(state.savedOutputCodePage);
  if (state.errorModeChanged) SetConsoleMode(state.errorHandle, state.savedErrorMode);
}

}  // namespace

void PrepareTerminal() {
  ConsoleState& state = State();
  if (state.prepared) return;
  state.prepared = true;
  DWORD outputMode = 0, errorMode = 0;
  const bool outputConsole = ConsoleOf(stdout, outputMode) != INVALID_HANDLE_VALUE;
  state.errorHandle = ConsoleOf(stderr, errorMode);
  state.errorIsConsole = state.errorHandle != INVALID_HANDLE_VALUE;
  if (!outputConsole && !state.errorIsConsole) return;
  // The tool's text is UTF-8: the console reads the bytes in that code page.
  const UINT codePage = GetConsoleOutputCP();
  if (codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) state.savedOutputCodePage = codePage;
  if (state.errorIsConsole) {
    state.savedErrorMode = errorMode;
    state.escapes = (errorMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (!state.escapes && SetConsoleMode(state.errorHandle, errorMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
      state.escapes = state.errorModeChanged = true;
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const int width = GetConsoleScreenBufferInfo(state.errorHandle, &info) ? info.dwSize.X : 80;
    state.plainErase = "\r" + std::string(width > 1 ? width - 1 : 79, ' ') + "\r";
  }
  std::atexit(RestoreConsole);
}

bool StandardErrorIsTerminal() {
  PrepareTerminal();
  return State().errorIsConsole;
}

const char* EraseLine() {
  PrepareTerminal();
  const ConsoleState& state = State();
  return state.escapes || state.plainErase.empty() ? "\r\033[K" : state.plainErase.c_str();
}

// The C runtime has no try-lock of a stream: the flush waits for a thread that holds the stream.
void FlushStandardOutputUnlessHeld() {
  std::fflush(stdout);
}

}  // namespace strlenbv
