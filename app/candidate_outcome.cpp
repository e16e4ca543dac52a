/*
 * Turns an outcome into its one-word verdict and its report line, choosing by its flags and the
 * kind of run.
 */
#include "app/candidate_outcome.h"

#include "benchmark/benchmark_lines.h"
#include "validation/contract_audit.h"

namespace strlenbv {

std::string_view Verdict(const CandidateOutcome& outcome) {
  // Tested before failed, because a stopped validation has both flags set.
  if (outcome.stopped) return "Stopped";
  if (outcome.failed) return "Failed";
  if (outcome.run == CandidateRun::Audit) return "clean";
  if (outcome.run == CandidateRun::Sweep) return "Swept";
  return outcome.run == CandidateRun::Validation ? "Passed" : "Timed";
}

std::string ReportLine(const CandidateOutcome& o) {
  if (o.run == CandidateRun::Audit) return AuditLine(o.name, o.digit, o.deviations);
  if (o.run == CandidateRun::Validation) return o.name + '\t' + o.digit + '\t' + std::string(Verdict(o));
  // Benchmarks and sweeps get this far; past this test the timing is known to be present.
  if (o.failed || !o.timing) return FailureLine(o.name);
  return BenchmarkLine(o.name, o.digit, o.timing->subBench1, o.timing->subBench2);
}

}  // namespace strlenbv
