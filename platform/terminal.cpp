#include "platform/terminal.h"

#include <unistd.h>

namespace strlenbv {

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace strlenbv
