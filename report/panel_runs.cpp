#include "report/panel_runs.h"

#include <charconv>
#include <sstream>

#include "results/shown_text.h"

namespace strlenbv {
namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

bool Score(const std::string& text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

std::vector<ReportRun> RunsFromReportLines(const std::vector<std::string>& lines, const ReportRun& head) {
  ReportRun bench = head, validation = head, others = head;
  bench.command = "bench";
  validation.command = "validate";
  others.command = "lines";
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 3 && f[1].size() == 1 && (f[2] == "Passed" || f[2] == "Failed")) {
      validation.verdicts.push_back({ShownText(f[0]), f[1][0], f[2] == "Passed"});
      continue;
    }
    if (f.size() != 5) {
      if (!line.empty()) others.lines.push_back(f);
      continue;
    }
    if (f[1] == "Failed") {
      bench.timed.push_back({ShownText(f[0]), '?', true});
      continue;
    }
    TimedEntry e{ShownText(f[0]), f[1].empty() ? '?' : f[1][0], false};
    if (f[1].size() == 1 && Score(f[2], e.subBench1) && Score(f[3], e.subBench2)) {
      bench.timed.push_back(e);
    } else {
      others.lines.push_back(f);
    }
  }
  std::vector<ReportRun> runs;
  if (!bench.timed.empty()) runs.push_back(std::move(bench));
  if (!validation.verdicts.empty()) runs.push_back(std::move(validation));
  if (!others.lines.empty()) runs.push_back(std::move(others));
  return runs;
}

}  // namespace strlenbv
