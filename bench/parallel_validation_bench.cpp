// Wall time of Validate All on one thread and on worker threads, over the same rows in one run, and
// whether both made the same lines.
//
//   build/x86-64/bench/strlenbv-bench-parallel-validation [--rows all|a] [--jobs N ...]
//
// --rows a (the default) takes StrLen_RTL and the first copy of every algorithm (34 rows; a full
// one-thread run of all 133 takes most of an hour). --jobs lists the worker counts to time against
// the one-thread run; the default is the number of processors this process may run on. The run logs
// go to a temporary folder. The machine's load average is printed with the figures: the speed-up
// is only meaningful on an otherwise idle machine.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "candidates/registry.h"
#include "platform/threads.h"
#include "tests/support/quiet_view.h"

namespace strlenbv {
namespace {

// Validate All repaints after each candidate: the view notes when.
class RepaintTimesView : public testing_support::QuietView {
 public:
  void Repaint() override { repaints.push_back(std::chrono::steady_clock::now()); }
  std::vector<std::chrono::steady_clock::time_point> repaints;
};

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::vector<CandidateRow> Rows(const std::string& which) {
  std::vector<CandidateRow> rows;
  for (const CandidateRow& row : Registry()) {
    const size_t length = std::strlen(row.name);
    if (which == "all" || row.index == 0 || (length > 2 && std::strcmp(row.name + length - 2, "_a") == 0)) {
      rows.push_back(row);
      rows.back().index = static_cast<int>(rows.size()) - 1;
    }
  }
  return rows;
}

struct Timed {
  double seconds;
  std::vector<std::string> lines;
  double longestSeconds = 0;  // the longest candidate of the run
  std::string longestName;
};

// jobs 1: the one-thread Validate All; otherwise the parallel one.
Timed ValidateAll(const std::vector<CandidateRow>& rows, int jobs) {
  RepaintTimesView view;
  Workbench workbench(view, rows);
  workbench.FormCreate();
  const auto start = std::chrono::steady_clock::now();
  workbench.RunCommand([&] {
    if (jobs == 1) {
      workbench.ValidateAllButtonClick();
    } else {
      workbench.ValidateAllInParallel(jobs);
    }
  });
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Timed timed{elapsed.count(), workbench.ReportRichEdit.Lines(), 0, {}};
  auto previous = start;
  for (size_t i = 0; i < view.repaints.size() && i < rows.size(); ++i) {
    const double seconds = std::chrono::duration<double>(view.repaints[i] - previous).count();
    if (seconds > timed.longestSeconds) timed.longestSeconds = seconds, timed.longestName = rows[i].name;
    previous = view.repaints[i];
  }
  return timed;
}

int Main(int argc, char** argv) {
  std::string which = "a";
  std::vector<int> jobs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
      which = argv[++i];
    } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      jobs.push_back(std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--rows all|a] [--jobs N ...]\n", argv[0]);
      return 2;
    }
  }
  const int processors = static_cast<int>(AllowedProcessors().size());
  if (jobs.empty()) jobs.push_back(processors);
  const std::vector<CandidateRow> rows = Rows(which);

  char pattern[] = "/tmp/strlenbv-bench-parallel-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  std::printf("%zu rows, %d processors allowed, load average %s\n", rows.size(), processors,
              LoadAverage().c_str());
  std::fflush(stdout);
  const Timed one = ValidateAll(rows, 1);
  std::printf("jobs  1: %8.1f s  (load average after: %s)\n", one.seconds, LoadAverage().c_str());
  // No worker count can finish before the longest candidate has: at equal load, the bound of any
  // speed-up here (a shared machine's load changes between the runs, so a run can pass it).
  std::printf("longest candidate: %s, %.1f s; speed-up at most %.2f at the same load\n",
              one.longestName.c_str(), one.longestSeconds, one.seconds / one.longestSeconds);
  std::fflush(stdout);
  int status = 0;
  for (int n : jobs) {
    const Timed many = ValidateAll(rows, n);
    const double speedUp = one.seconds / many.seconds;
    const bool same = many.lines == one.lines;
    std::printf("jobs %2d: %8.1f s  speed-up %5.2f = %.2f x N  lines %s  (load average after: %s)\n", n,
                many.seconds, speedUp, speedUp / n, same ? "identical" : "DIFFERENT", LoadAverage().c_str());
    std::fflush(stdout);
    if (!same) status = 1;
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return status;
}

}  // namespace
}  // namespace strlenbv

int main(int argc, char** argv) {
  return strlenbv::Main(argc, argv);
}
