// Arbitrary report lines through the ranking, both spreads, Clean and Align Check. The only error
// allowed is the ranking's conversion error for a last field that is not a number; no line is ever
// lost, a ranking that succeeds is ascending and stable, and Clean keeps exactly the first line of
// each name in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "benchmark/float_text.h"
#include "benchmark/line_fields.h"
#include "fuzz/fuzz_support.h"

namespace strlenbv::fuzz {
namespace {

// The first input byte picks the decimal separator; the rest is cut into lines at each LF.
std::vector<std::string> Lines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Five rows: the reference and the four copies of one algorithm, so Align Check has a group.
std::vector<CandidateRow> AlignCheckRows() {
  const std::vector<CandidateRow>& all = Registry();
  return {all.begin(), all.begin() + std::min<size_t>(5, all.size())};
}

// A ranking that succeeded is the stable sort of the lines by the number in their last field.
void CheckRanking(const std::vector<std::string>& before, const std::vector<std::string>& after,
                  std::string_view separator) {
  std::vector<std::string> expected = before;
  if (expected.size() >= 2) {
    std::stable_sort(expected.begin(), expected.end(),
                     [separator](const std::string& a, const std::string& b) {
                       return *ParseFloat(LastField(a), separator) < *ParseFloat(LastField(b), separator);
                     });
  }
  if (after != expected) Finding("the ranking is not the stable ascending order of the last fields");
}

void CheckClean(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> kept;
  std::set<std::string> names;
  for (const std::string& line : before) {
    if (names.insert(std::string(LineName(line))).second) kept.push_back(line);
  }
  if (after != kept) Finding("Clean did not keep exactly the first line of each name");
}

}  // namespace
}  // namespace strlenbv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strlenbv;
  using namespace strlenbv::fuzz;
  if (size == 0) return 0;
  static const std::vector<CandidateRow> rows = AlignCheckRows();
  RegionalFormats formats;
  formats.decimalSeparator = data[0] & 1 ? ',' : '.';
  ErrorRecordingView view;
  Workbench workbench(view, rows, SystemCounter(), formats);
  const std::vector<std::string> lines = Lines(data, size);
  for (const std::string& line : lines) workbench.ReportRichEdit.Add(line);

  static const std::regex conversionError("'[^]*' is not a valid floating point value");
  if (workbench.RunCommand([&] { workbench.SortReportByBench(); })) {
    CheckRanking(lines, workbench.ReportRichEdit.Lines(), formats.decimalSeparator);
  } else if (!std::regex_match(view.errors.back(), conversionError)) {
    Finding("the ranking raised: " + view.errors.back());
  } else if (Sorted(lines) != Sorted(workbench.ReportRichEdit.Lines())) {
    Finding("a failed ranking lost lines");
  }
  const std::vector<std::string> ranked = workbench.ReportRichEdit.Lines();
  const auto mustPass = [&](const char* what, auto command) {
    if (!workbench.RunCommand(command)) Finding(std::string(what) + " raised: " + view.errors.back());
  };
  mustPass("the run-to-run spread", [&] { workbench.UpdateRunSpread(); });
  mustPass("the alignment spread", [&] { workbench.UpdateAlignSpread(); });
  if (workbench.ReportRichEdit.Lines() != ranked) Finding("a spread changed the report");
  mustPass("Clean", [&] { workbench.CleanButtonClick(); });
  CheckClean(ranked, workbench.ReportRichEdit.Lines());
  const size_t cleaned = workbench.ReportRichEdit.Lines().size();
  mustPass("Align Check", [&] { workbench.AlignCheckButtonClick(); });
  if (workbench.ReportRichEdit.Lines().size() != cleaned + rows.size())
    Finding("Align Check added other lines");
  return 0;
}
