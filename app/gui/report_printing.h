// Printing the report panel's lines as one job: each page is headed by the program, the machine and
// the time of printing, shows the column headings above its lines and its number at its foot.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/window/window_presenter.h"

class QPrinter;
class QTextDocument;

namespace strlenbv {

inline constexpr const char* kPrintJobTitle = kPrintTitle;

struct PrintHeading {
  QString program;    // "StrLenBV 1.3.2"
  QString machine;    // the processor and the operating system
  QString printedAt;  // the user's short date and long time
};

// The running program's heading, stamped now.
PrintHeading SystemPrintHeading();

// The lines as the printer lays them out: `font`, the tab stops (points from the left edge), pages of
// `pageSize` device pixels; every other line on a light band (the panel's info-tip colour, or grey for a
// printer set to grey scale).
std::unique_ptr<QTextDocument> ReportDocument(const std::vector<std::string>& lines, const QFont& font,
                                              const std::vector<int>& tabStopsPt, QPrinter& printer,
                                              const QSizeF& pageSize);

// One job titled kPrintJobTitle: every page with its heading, the column headings, its slice of the
// lines and "Page n of N". Returns the number of pages; throws when the printer refuses the job.
int PrintReportPages(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font,
                     const std::vector<int>& tabStopsPt, const PrintHeading& heading);

}  // namespace strlenbv
