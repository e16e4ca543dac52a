// The report panel's lines as runs for the HTML report.
#pragma once

#include <string>
#include <vector>

#include "report/report_run.h"

namespace strlenbv {

// The benchmark and failure lines as one benchmark run, the validation lines as one validation run, and
// every other line (Align Check's, one of no known form) as one "lines" run, field by field; each with
// the source and description of `head`. A run without lines is left out, and so are empty lines.
std::vector<ReportRun> RunsFromReportLines(const std::vector<std::string>& lines, const ReportRun& head);

}  // namespace strlenbv
