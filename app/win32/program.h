// The Windows program StrLenBV: the main window over a candidate list, until it closes.
#pragma once

#include <string>
#include <vector>

#include "candidates/registry.h"

namespace strlenbv::win32 {

// Creates the main window over `candidates` with the command-line `parameters`, runs the message loop
// until the window has closed, and returns the program's exit code.
int RunStrLenBVWindow(std::vector<CandidateRow> candidates, std::vector<std::string> parameters);

}  // namespace strlenbv::win32
