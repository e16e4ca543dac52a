// Scores of chosen candidates through the workbench's Benchmark, each benchmarked three times, with
// the run-to-run spread of each: StrLen_RTL, the C library's strlen called through the same path, and
// any rows named on the command line (the fastest of a Benchmark All, say).
//
//   strlenbv-bench-scores [NAME...] [--runs N]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "benchmark/line_fields.h"
#include "benchmark/spreads.h"

namespace {

using namespace strlenbv;

#ifdef __i386__
// The library's strlen takes its argument on the stack; this adds one call to reach it.
uint32_t STRLENBV_CANDIDATE_CC LibraryStrLen(const char* s) {
  return static_cast<uint32_t>(std::strlen(s));
}
const TStrLenFunction kLibraryStrLen = LibraryStrLen;
#else
// The System V convention is the candidate contract: the library's own entry point, no wrapper.
const TStrLenFunction kLibraryStrLen =
    reinterpret_cast<TStrLenFunction>(reinterpret_cast<void (*)()>(&std::strlen));
#endif

class PrintingView : public WorkbenchView {
 public:
  void ReportLineAdded(const std::string& line) override {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  void ShowError(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::vector<CandidateRow> rows = {{0, "StrLen_RTL", StrLen_RTL}, {1, "strlen", kLibraryStrLen}};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::stoi(argv[++i]);
      continue;
    }
    bool found = false;
    for (const CandidateRow& row : Registry()) {
      if (row.name == std::string(argv[i])) {
        rows.push_back(row);
        rows.back().index = static_cast<int>(rows.size()) - 1;
        found = true;
      }
    }
    if (!found) {
      std::fprintf(stderr, "no candidate named %s\n", argv[i]);
      return 2;
    }
  }
  PrintingView view;
  Workbench workbench(view, rows);
  workbench.FormCreate();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    workbench.SetItemIndex(i);
    for (int run = 0; run < runs; ++run) workbench.BenchmarkButtonClick();
  }
  std::printf("\ncandidate\tbest Bench\trun-to-run spread over %d runs\n", runs);
  for (const CandidateRow& row : rows) {
    std::vector<std::string> lines;
    for (const std::string& line : workbench.ReportRichEdit.Lines()) {
      if (LineName(line) == row.name) lines.push_back(line);
    }
    const auto spread = MaxRunSpread(lines, ".");
    std::printf("%s\t%s\t%.2f %%\n", row.name, std::string(LastField(lines.front())).c_str(),
                spread ? spread->spread : 0.0);
  }
  return 0;
}
