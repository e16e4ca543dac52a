// The HTML report: one self-contained page (inline SVG and CSS, no script, nothing fetched) with the
// machine, the charts and the verdicts of one or more runs, and the change between runs of one kind.
#pragma once

#include <string>
#include <vector>

#include "report/report_run.h"

namespace strlenbv {

// `threshold`: changes beyond this many percent are marked slower or faster, as compare marks them.
std::string HtmlReport(const std::vector<ReportRun>& runs, double threshold);

}  // namespace strlenbv
