// The work a candidate does in a child process, named so that it can cross to a child that starts
// the program anew: the seventeen tests (or some of them) of a candidate, or its contract audit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "candidates/registry.h"
#include "candidates/strlen_function.h"
#include "platform/child_process.h"

namespace strlenbv {

// kLoad: the trial load of a loaded routine's library, which the child confirms with kLoadedRecord
// once the library has loaded (or failed to load) and its symbol has been looked up.
enum class ChildTask : char { kValidation = 'V', kAudit = 'A', kLoad = 'L' };
constexpr char kLoadedRecord = 'L';

// How a child that starts the program anew finds a candidate again: a built-in by its registry row, a
// loaded routine by its file and symbol.
struct CandidateOrigin {
  int row = -1;              // a built-in's registry row; -1 for a loaded routine
  std::string file, symbol;  // a loaded routine's library and symbol, as they were loaded
};

// The origin of a row: a built-in by its place in the registry, whatever its index in the row's own
// list; none for an unlisted row.
std::optional<CandidateOrigin> OriginOf(const CandidateRow& row);

struct ChildRequest {
  ChildTask task = ChildTask::kValidation;
  TStrLenFunction candidate = nullptr;
  // The validation's: its tests in order, whether its failure messages show, and the generator state
  // its tests start from (the child sends back the state they end with).
  std::vector<int> tests;
  bool showErrorDialog = false;
  uint32_t randomState = 0;
};

// The request as one word of a command line, letters and digits only, with the candidate named by
// `origin` in place of its address.
std::string EncodeChildRequest(const ChildRequest& request, const CandidateOrigin& origin);

struct DecodedChildRequest {
  ChildRequest request;  // its candidate null: the child finds it from `origin`
  CandidateOrigin origin;
};
// The request of EncodeChildRequest; throws std::invalid_argument for a text it did not make.
DecodedChildRequest DecodeChildRequest(std::string_view text);

// The request for `row`'s routine (request.candidate) in the form the child process of this system
// takes. A child started anew needs the row's origin: an unlisted row raises std::runtime_error.
ChildWork MakeChildWork(const ChildRequest& request, const CandidateRow& row);

// The child's side: does the request and writes its records.
void RunChildRequest(const ChildRequest& request, RecordWriter& out);

}  // namespace strlenbv
