// Rows of the QVR unit's MMX and SSE2 members.
#include "candidates/unit_rows.h"

namespace strlenbv {

std::span<const CandidateRow> QvrSimdRows() { return {}; }

}  // namespace strlenbv
