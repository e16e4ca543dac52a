// strlenbv-cli audit: the contract audit of candidates, one line each.
#include <cstdio>

#include "cli/candidate_selection.h"
#include "cli/commands.h"

namespace strlenbv {
namespace {

int Audit(CliContext& context, const CandidateChoice& choice) {
  Workbench& w = context.workbench;
  const RunStatus status(context);
  return status.Of(w.Run({RunKind::Audit, false, choice.Positions(w.Candidates()), 1}));
}

}  // namespace

void AddAuditCommand(CLI::App& app, CommandRun& run) {
  CLI::App* audit = app.add_subcommand(
      "audit",
      "Check what candidates leave behind around each call, beyond the seventeen tests: results and repeated "
      "calls, callee-saved registers, stack pointer, direction and alignment-check flags, MXCSR, the x87 "
      "control, status and tag words, YMM upper halves (with AVX), and faults near guard pages. Prints one "
      "line per candidate: name, alignment digit, \"clean\" or every deviation found. Exit status 0 when all "
      "are clean, 1 otherwise. With --isolate each audit runs in a child process, and a candidate that ends "
      "or damages it gets that as its last deviation.");
  const auto choice = AddCandidateChoice(*audit, "Audit every candidate in list order", "audit");
  audit->callback([&run, choice] {
    RequireOneChoice(*choice, "audit");
    run = [choice](CliContext& context) { return Audit(context, *choice); };
  });
}

}  // namespace strlenbv
