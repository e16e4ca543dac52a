// The GDW contributor unit: its rows of the registry.
#include "candidates/registry.h"

namespace strlenbv {

std::span<const CandidateRow> StrLenGDWUnitRows() { return {}; }

}  // namespace strlenbv
