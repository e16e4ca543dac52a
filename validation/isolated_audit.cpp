#include "validation/isolated_audit.h"

#include <utility>

#include "platform/fault_guard.h"
#include "validation/child_work.h"
#include "validation/contract_audit.h"
#include "validation/isolated_validation.h"

namespace strlenbv {
namespace {

constexpr char kDeviationRecord = 'D';
constexpr char kEndRecord = 'E';

// The audit in this thread; a change of the signal protection is one more deviation.
std::vector<std::string> AuditHere(TStrLenFunction candidate, std::optional<double> timeoutSeconds,
                                   std::function<void()> unresponsive = {}) {
  RestoreSignalProtection();
  std::vector<std::string> deviations;
  {
    CandidateDeadline deadline(timeoutSeconds, std::move(unresponsive));
    deviations = AuditCandidate(candidate);
  }
  KeptSignalProtection([&](const std::string& change) { deviations.push_back(change); });
  return deviations;
}

}  // namespace

void AuditInChild(TStrLenFunction candidate, RecordWriter& out) {
  for (const std::string& deviation : AuditHere(candidate, std::nullopt))
    out.Write(kDeviationRecord, deviation);
  out.Write(kEndRecord, "");
}

std::vector<std::string> AuditWithinLimits(const CandidateRow& candidate, const CandidateLimits& limits,
                                           std::function<void()> unresponsive) {
  if (!limits.isolate) return AuditHere(candidate.entry, limits.timeoutSeconds, std::move(unresponsive));
  ChildRequest request;
  request.task = ChildTask::kAudit;
  request.candidate = candidate.entry;
  const IsolatedRun run = RunInChildProcess(MakeChildWork(request, candidate), limits.timeoutSeconds);
  std::vector<std::string> deviations;
  for (const ChildRecord& record : run.records) {
    if (record.kind == kDeviationRecord) deviations.push_back(record.payload);
  }
  if (run.timedOut) {
    deviations.push_back(TimedOutNotice(*limits.timeoutSeconds));
  } else if (!run.EndedWith(kEndRecord)) {
    deviations.push_back(DeathNotice(run.status, "the audit ended"));
  }
  return deviations;
}

}  // namespace strlenbv
