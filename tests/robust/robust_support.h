// Shared pieces of the robustness tests: rows of broken candidates, a workbench that records the
// notices of a run, and a working directory of the test's own for the run logs.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/workbench.h"
#include "tests/support/recording_view.h"

namespace strlenbv::testing_support {

// The validation line of a row as the workbench writes it.
inline std::string ValidationLine(const CandidateRow& row, const char* verdict) {
  return std::string(row.name) + '\t' + AlignmentDigit(row.entry) + '\t' + verdict;
}

// Validate All writes its run log into the working directory: this one is the test's and goes with it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "strlenbv-robust-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path path_, previous_;
};

struct NoticedWorkbench {
  explicit NoticedWorkbench(std::vector<CandidateRow> rows, HighResolutionCounter& counter = SystemCounter())
      : workbench(view, std::move(rows), counter) {
    workbench.FormCreate();
    workbench.onCandidateNotice = [this](const std::string& name, const std::string& what) {
      notices.push_back(name + ": " + what);
    };
  }
  const std::vector<std::string>& Lines() { return workbench.ReportRichEdit.Lines(); }

  RecordingView view;
  Workbench workbench;
  std::vector<std::string> notices;
};

}  // namespace strlenbv::testing_support
