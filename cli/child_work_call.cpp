#include "cli/child_work_call.h"

#include <stdexcept>
#include <vector>

#include "app/user_candidates.h"
#include "candidates/registry.h"
#include "validation/child_work.h"

namespace strlenbv {

void ServeChildRequest(std::string_view text, RecordWriter& out) {
  DecodedChildRequest decoded = DecodeChildRequest(text);
  // No built-in rows beside it: the routine's own name cannot clash with one.
  UserCandidates loaded(std::vector<CandidateRow>{});
  if (decoded.origin.row >= 0) {
    if (decoded.origin.row >= static_cast<int>(Registry().size()))
      throw std::invalid_argument("a child request for a row beyond the registry");
    decoded.request.candidate = Registry()[static_cast<size_t>(decoded.origin.row)].entry;
  } else {
    loaded.Load({decoded.origin.file + ":" + decoded.origin.symbol});
    decoded.request.candidate = loaded.Rows().back().entry;
  }
  RunChildRequest(decoded.request, out);
}

}  // namespace strlenbv
