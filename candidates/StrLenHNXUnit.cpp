// The HNX contributor unit: its rows of the registry.
#include "candidates/registry.h"

namespace strlenbv {

std::span<const CandidateRow> StrLenHNXUnitRows() { return {}; }

}  // namespace strlenbv
