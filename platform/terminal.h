// The terminal and the standard streams of the process.
#pragma once

namespace strlenbv {

// Whether the standard error stream goes to a terminal (so a progress line redrawn in place shows).
bool StandardErrorIsTerminal();

// Flushes the standard output unless another thread holds the stream (one stuck in a write must
// not keep the process from ending).
void FlushStandardOutputUnlessHeld();

}  // namespace strlenbv
