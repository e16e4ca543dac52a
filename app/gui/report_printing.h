// Printing the report panel's lines as one job.
#pragma once

#include <QFont>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QTextDocument;

namespace strlenbv {

inline constexpr const char* kPrintJobTitle = "StrLen Benchmark Results";

// The system's default printer; an error that says so when there is none.
std::unique_ptr<QPrinter> DefaultPrinter();

// The lines as the printer lays them out: `font`, the tab stops (points from the left edge), pages of
// the printable area.
std::unique_ptr<QTextDocument> ReportDocument(const std::vector<std::string>& lines, const QFont& font,
                                              const std::vector<int>& tabStopsPt, QPrinter& printer);

// One job titled kPrintJobTitle: the lines laid out as ReportDocument does, page by page.
void PrintReportLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font,
                      const std::vector<int>& tabStopsPt);

}  // namespace strlenbv
