// Print: the report panel's lines on a printer the user picks in the system's print dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace strlenbv::win32 {

// One job titled kPrintTitle: each page headed by the title and numbered at its foot, the lines with
// the report panel's tab stops (in points). Cancelling the dialog prints nothing; no printer, or one
// that refuses the job, raises the error the error box shows.
void PrintReportLines(HWND owner, const std::vector<std::string>& lines, const std::vector<int>& tabStopsPt);

}  // namespace strlenbv::win32
