#include "cli/sweep_csv.h"

#include <cmath>
#include <cstdio>

namespace strlenbv {
namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos &&
      (text.empty() || (text.front() != ' ' && text.back() != ' ')))
    return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvNumber(double value) {
  if (!std::isfinite(value)) return "";
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

std::string SweepCsv(const SweepRun& run) {
  const bool baselined = run.baseline >= 0 && run.baseline < static_cast<int>(run.candidates.size());
  std::string csv = "name,length,offset,median,low,high";
  if (baselined) csv += ",ratio,ratio_low,ratio_high";
  csv += "\r\n";
  for (const CandidateSweep& sweep : run.candidates) {
    for (const SweepPoint& p : sweep.points) {
      csv += CsvField(sweep.name) + "," + std::to_string(p.length) + "," + std::to_string(p.offset) + "," +
             CsvNumber(p.nsPerCall) + "," + CsvNumber(p.HasInterval() ? p.low : p.nsPerCall) + "," +
             CsvNumber(p.HasInterval() ? p.high : p.nsPerCall);
      if (baselined) {
        csv += p.ratio ? "," + CsvNumber(p.ratio->value) + "," + CsvNumber(p.ratio->low) + "," +
                             CsvNumber(p.ratio->high)
                       : std::string(",,,");
      }
      csv += "\r\n";
    }
  }
  return csv;
}

}  // namespace strlenbv
