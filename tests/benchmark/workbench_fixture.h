// A workbench over a reduced list of rows, with a recording view and a fake counter.
#pragma once

#include <string>
#include <vector>

#include "app/workbench.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/support/recording_view.h"

namespace strlenbv::testing_support {

// 0.1 s per repetition: 278 points for workload 1 and 318 for workload 2.
constexpr int64_t kTicks = 100'000;
constexpr int64_t kFrequency = 1'000'000;

// The workbench under test: FormCreate has run, with the ticks of `ticks` per repetition.
struct Bench {
  Bench(std::vector<CandidateRow> rows, std::vector<int64_t> ticks = {kTicks})
      : counter(std::move(ticks), kFrequency), workbench(view, std::move(rows), counter, formats) {
    workbench.FormCreate();
  }
  void Fill(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) workbench.ReportRichEdit.Add(line);
  }
  const std::vector<std::string>& Lines() { return workbench.ReportRichEdit.Lines(); }

  RecordingView view;
  FakeCounter counter;
  RegionalFormats formats;
  Workbench workbench;
};

}  // namespace strlenbv::testing_support
