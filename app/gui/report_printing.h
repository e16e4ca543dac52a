// Printing the report panel's lines as one job.
#pragma once

#include <QFont>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace strlenbv {

inline constexpr const char* kPrintJobTitle = "StrLen Benchmark Results";

// The system's default printer; an error that says so when there is none.
std::unique_ptr<QPrinter> DefaultPrinter();

// One job titled kPrintJobTitle: the lines in `font`, with the report panel's tab stops, paginated.
void PrintReportLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font);

}  // namespace strlenbv
