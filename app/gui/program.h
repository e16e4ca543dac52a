// The program StrLenBV: the application, the main window, the message loop.
#pragma once

#include <vector>

#include "candidates/registry.h"

namespace strlenbv {

// Runs the GUI program over `candidates` (the registry; tests give a reduced list) and returns the
// process's exit code; 2 without a display to open the window on.
int RunStrLenBV(int argc, char** argv, std::vector<CandidateRow> candidates);

}  // namespace strlenbv
