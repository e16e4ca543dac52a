// Shared pieces of the robustness tests: rows of broken candidates, a workbench that records the
// notices of a run (the scratch working directory comes from tests/support).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/workbench.h"
#include "tests/support/recording_view.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv::testing_support {

// The validation line of a row as the workbench writes it.
inline std::string ValidationLine(const CandidateRow& row, const char* verdict) {
  return std::string(row.name) + '\t' + AlignmentDigit(row.entry) + '\t' + verdict;
}

struct NoticedWorkbench : CandidateObserver {
  explicit NoticedWorkbench(std::vector<CandidateRow> rows, HighResolutionCounter& counter = SystemCounter())
      : workbench(view, std::move(rows), counter) {
    workbench.FormCreate();
    workbench.AddObserver(*this);
  }
  NoticedWorkbench(const NoticedWorkbench&) = delete;
  NoticedWorkbench& operator=(const NoticedWorkbench&) = delete;
  void OnCandidateOutcome(const CandidateOutcome& outcome) override {
    for (const std::string& what : outcome.notices) notices.push_back(outcome.name + ": " + what);
  }
  const std::vector<std::string>& Lines() { return workbench.ReportRichEdit.Lines(); }

  RecordingView view;
  Workbench workbench;
  std::vector<std::string> notices;
};

}  // namespace strlenbv::testing_support
