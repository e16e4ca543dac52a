// The wall time of Benchmark All over every registered row, with the ranking it ends with.
#include <chrono>
#include <cstdio>

#include "app/workbench.h"
#include "tests/support/quiet_view.h"

namespace {

using strlenbv::testing_support::QuietView;

}  // namespace

int main() {
  using namespace strlenbv;
  QuietView view;
  Workbench workbench(view);
  workbench.FormCreate();
  const auto start = std::chrono::steady_clock::now();
  const bool completed = workbench.RunCommand([&] { workbench.RunAllBenchmarksButtonClick(); });
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  for (const std::string& line : workbench.ReportRichEdit.Lines()) std::printf("%s\n", line.c_str());
  std::printf("\nBenchmark All over %zu rows: %.1f s wall (RunTimeEdit %s)%s\n",
              workbench.Candidates().size(), wall.count(), workbench.RunTimeEdit.text.c_str(),
              completed ? "" : ", ended by an error");
  return completed ? 0 : 1;
}
