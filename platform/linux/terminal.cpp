#include "platform/terminal.h"

#include <unistd.h>

#include <cstdio>

namespace strlenbv {

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

void FlushStandardOutputUnlessHeld() {
  if (ftrylockfile(stdout) != 0) return;
  std::fflush(stdout);
  funlockfile(stdout);
}

}  // namespace strlenbv
