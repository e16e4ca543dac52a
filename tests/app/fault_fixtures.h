// What the fault tests share: rows that fail at once (the fixed machine texts and the folders of a
// test's own come from tests/support).
#pragma once

#include <string>
#include <vector>

#include "app/machine_texts.h"
#include "candidates/registry.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/fake_machine_texts.h"
#include "tests/support/scratch_directory.h"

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
    lines.push_back(row.name + std::string("\t") + row.digit + "\tFailed");
  return lines;
}

}  // namespace strlenbv::testing_support
