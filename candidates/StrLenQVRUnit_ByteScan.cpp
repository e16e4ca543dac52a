// Rows of the QVR unit's byte-scan members.
#include "candidates/unit_rows.h"

namespace strlenbv {

std::span<const CandidateRow> QvrByteScanRows() { return {}; }

}  // namespace strlenbv
