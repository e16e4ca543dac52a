// The terminal the process writes to, if any.
#pragma once

namespace strlenbv {

// Whether the standard error stream goes to a terminal (so a progress line redrawn in place shows).
bool StandardErrorIsTerminal();

}  // namespace strlenbv
