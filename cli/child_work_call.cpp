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
  } else if (decoded.request.task == ChildTask::kLoad) {
    // The trial load itself: a library that does not load is the parent's to tell.
    try {
      loaded.Load({decoded.origin.file + ":" + decoded.origin.symbol}, LoadTrial::kNone);
    } catch (const UserCandidateError&) {
    }
  } else {
    // The parent tried the library before it ran anything.
    loaded.Load({decoded.origin.file + ":" + decoded.origin.symbol}, LoadTrial::kNone);
    decoded.request.candidate = loaded.Rows().back().entry;
  }
  RunChildRequest(decoded.request, out);
}

}  // namespace strlenbv
