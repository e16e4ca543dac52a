// What the fault tests share: rows that fail at once and a folder of their own (the fixed machine
// texts come from tests/support).
#pragma once

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/machine_texts.h"
#include "tests/support/fake_machine_texts.h"
#include "candidates/registry.h"
#include "tests/fixtures/broken_candidates.h"

namespace strlenbv::testing_support {

// The log names these texts give.
constexpr const char* kValidationLog = "StrLen_1.3.2_Validation_Tag.txt";
constexpr const char* kBenchmarkLog = "StrLen_1.3.2_Benchmark_Tag.txt";

// Two rows that fail validation at their first call: a validation run over them takes no time.
inline std::vector<CandidateRow> FaultingRows() {
  return {{0, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
          {1, "StrLen_Broken_ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer}};
}

// The validation lines Validate All gives over FaultingRows.
inline std::vector<std::string> FaultingRowsLines() {
  std::vector<std::string> lines;
  for (const CandidateRow& row : FaultingRows())
    lines.push_back(row.name + std::string("\t") + AlignmentDigit(row) + "\tFailed");
  return lines;
}

// A fresh folder under /tmp, removed with everything in it at the end of the scope.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    char pattern[] = "/tmp/strlenbv-faults-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Makes `folder` the working directory for the life of the object (the run logs are written there).
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace strlenbv::testing_support
