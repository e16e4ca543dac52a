// The HTML report: one self-contained page (inline SVG and CSS, no script, nothing fetched) with the
// machine, the charts and the verdicts of one or more runs, and the change between runs of one kind.
#pragma once

#include <string>
#include <vector>

#include "report/report_run.h"
#include "results/run_comparison.h"

namespace strlenbv {

struct ReportOptions {
  double thresholdPercent = kDefaultThresholdPercent;  // the change rule's threshold, as compare's
  bool crossMachine = false;                           // compare runs of different machines or builds
};

// Each run against the one before it of its kind, by the change rule of results/run_comparison.h; runs
// without documents (the report panel's) are not compared.
std::string HtmlReport(const std::vector<ReportRun>& runs, const ReportOptions& options = {});

}  // namespace strlenbv
