// The terminal and the standard streams of the process.
#pragma once

namespace strlenbv {

// Sets up the terminal for the tool's text; main calls it first. Windows: a console shows the tool's
// UTF-8 text (its output code page becomes UTF-8 until the process ends) and takes the progress line's
// escape sequences where it can (virtual terminal processing); a file or pipe gets the bytes unchanged.
void PrepareTerminal();

// Whether the standard error stream goes to a terminal (so a progress line redrawn in place shows).
bool StandardErrorIsTerminal();

// What takes the cursor back to the start of the progress line and clears the line: "\r\033[K", or
// where the terminal takes no escape sequences (a Windows console without virtual terminal
// processing) a carriage return, spaces over the console's width and a carriage return.
const char* EraseLine();

// Flushes the standard output unless another thread holds the stream (one stuck in a write must
// not keep the process from ending).
void FlushStandardOutputUnlessHeld();

}  // namespace strlenbv
