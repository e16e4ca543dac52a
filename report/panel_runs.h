// The report panel's lines as runs for the HTML report.
#pragma once

#include <string>
#include <vector>

#include "report/report_run.h"

namespace strlenbv {

// The benchmark and failure lines as one benchmark run and the validation lines as one validation run,
// each with the source and description of `head`; a run without lines is left out, and so are Align
// Check lines and lines of no known form.
std::vector<ReportRun> RunsFromReportLines(const std::vector<std::string>& lines, const ReportRun& head);

}  // namespace strlenbv
