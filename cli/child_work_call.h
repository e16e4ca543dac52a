// strlenbv-cli as a child process of its own isolated runs (on Windows, which has no fork): the
// internal call "--child-work CHANNEL REQUEST", served before any option is read.
#pragma once

#include <string_view>

#include "platform/child_process.h"

namespace strlenbv {

// Finds the request's candidate again (a built-in by its row, a loaded routine loaded anew from its
// file) and does the request, its records to `out`. Raises std::invalid_argument for a malformed
// request and UserCandidateError for a routine that no longer loads.
void ServeChildRequest(std::string_view request, RecordWriter& out);

}  // namespace strlenbv
