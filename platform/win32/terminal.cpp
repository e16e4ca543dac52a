#include "platform/terminal.h"

#include <io.h>

#include <cstdio>

namespace strlenbv {

bool StandardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

// The C runtime has no try-lock of a stream: the flush waits for a thread that holds the stream.
void FlushStandardOutputUnlessHeld() {
  std::fflush(stdout);
}

}  // namespace strlenbv
