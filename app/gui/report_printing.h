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

// The lines as the printer lays them out: `font`, the report panel's tab stops, pages of the
// printable area.
std::unique_ptr<QTextDocument> ReportDocument(const std::vector<std::string>& lines, const QFont& font,
                                              QPrinter& printer);

// One job titled kPrintJobTitle: the lines in `font`, with the report panel's tab stops, paginated.
void PrintReportLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font);

}  // namespace strlenbv
