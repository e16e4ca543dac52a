// Turns the command line's candidate arguments (indices or display names) into registry positions.
#pragma once

#include <string>
#include <vector>

#include "candidates/registry.h"

namespace strlenbv {

// Each argument is a decimal index of the list or a display name; throws std::invalid_argument
// naming the first argument that is neither.
std::vector<int> ResolveCandidates(const std::vector<CandidateRow>& rows,
                                   const std::vector<std::string>& args);

}  // namespace strlenbv
