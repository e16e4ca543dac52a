// The contract audit of one candidate within the limits of a run: a time limit, a child process, and
// the signal protection a candidate must leave as it found it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "candidates/registry.h"
#include "candidates/strlen_function.h"
#include "platform/child_process.h"
#include "platform/watchdog.h"

namespace strlenbv {

// AuditCandidate's deviations under `limits`, a change of the signal protection one more. Isolated,
// the audit runs in a child process, whose death or time limit is the last deviation. In this process
// `unresponsive` runs (on the watchdog's thread) when the candidate does not take the time-limit
// signal. Raises OsError when the child process cannot be made.
std::vector<std::string> AuditWithinLimits(const CandidateRow& candidate, const CandidateLimits& limits,
                                           std::function<void()> unresponsive = {});

// The child's side of an isolated audit (a ChildTask::kAudit request): the deviations as records.
void AuditInChild(TStrLenFunction candidate, RecordWriter& out);

}  // namespace strlenbv
