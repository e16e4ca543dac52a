// The QVR contributor unit: its byte-scan members and its MMX and SSE2 members.
#include "candidates/registry.h"
#include "candidates/unit_rows.h"

namespace strlenbv {

std::span<const CandidateRow> StrLenQVRUnitRows() {
  static const std::vector<CandidateRow> rows = JoinRows({QvrByteScanRows(), QvrSimdRows()});
  return rows;
}

}  // namespace strlenbv
