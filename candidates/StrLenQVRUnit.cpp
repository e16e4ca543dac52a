// The QVR contributor unit: its rows of the registry.
#include "candidates/registry.h"

namespace strlenbv {

std::span<const CandidateRow> StrLenQVRUnitRows() { return {}; }

}  // namespace strlenbv
