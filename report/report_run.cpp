#include "report/report_run.h"

#include "results/shown_text.h"

namespace strlenbv {

ReportRun ReportRunOf(RunDocument document) {
  ReportRun run;
  const RunDocument& d = document;
  run.source = ShownText(d.source);
  run.command = d.command;
  run.start = ShownText(d.start);
  const DocumentMachine& m = d.machine;
  run.processor = ShownText(m.processorDescription);
  run.description = {
      {"Program", "StrLenBV " + ShownText(m.toolVersion)},
      {"Compiler", ShownText(m.compiler) + " (" + ShownText(m.compilerSettings) + ")"},
      {"Processor", run.processor},
      {"Instruction sets", ShownText(m.vendorAndInstructionSets)},
      {"Tuning target", ShownText(m.tuningTargetName)},
      {"Operating system", ShownText(m.operatingSystemDescription)},
  };
  if (!d.start.empty()) run.description.emplace_back("Run", run.start + " to " + ShownText(d.end));
  if (d.rounds > 0) {
    run.description.emplace_back(
        "Rounds", std::to_string(d.rounds) + (d.seed ? ", seed " + std::to_string(*d.seed) : std::string()));
  }
  for (const std::string& finding : d.noise) run.noise.push_back(ShownText(finding));
  for (const DocumentEntry& e : d.entries) {
    if (d.IsBenchmark()) {
      run.timed.push_back({ShownText(e.name), e.digit, e.verdict != "Timed", static_cast<double>(e.subBench1),
                           static_cast<double>(e.subBench2)});
    } else {
      run.verdicts.push_back({ShownText(e.name), e.digit, e.verdict == "Passed"});
    }
  }
  run.sweepSettings = d.sweepSettings;
  for (const DocumentSweep& s : d.sweeps) {
    CandidateSweep sweep = s.sweep;
    sweep.name = ShownText(sweep.name);
    sweep.failure.message = ShownText(sweep.failure.message);
    run.sweeps.push_back(std::move(sweep));
  }
  run.document = std::make_shared<const RunDocument>(std::move(document));
  return run;
}

}  // namespace strlenbv
