// The reference and copy a of every registered algorithm pass all seventeen validation tests. The
// copies b to d are byte-identical to copy a (tests/candidates/placement_test.cpp), so they compute
// alike; `strlenbv-cli validate --all` runs all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "candidates/registry.h"
#include "tests/support/silent_reporter.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

using testing_support::SilentReporter;

std::vector<CandidateRow> ReferenceAndFirstCopies() {
  std::vector<CandidateRow> rows;
  for (const CandidateRow& row : Registry()) {
    const std::string name = row.name;
    if (row.index == 0 || name.ends_with("_a")) rows.push_back(row);
  }
  return rows;
}

class Seventeen : public testing::TestWithParam<CandidateRow> {};

TEST_P(Seventeen, AllTestsPass) {
  SilentReporter reporter;
  ValidationTests tests(GetParam().entry, reporter);
  for (int number = 1; number <= kValidationTestCount; ++number) {
    ASSERT_TRUE(tests.RunTest(number)) << GetParam().name << " failed test " << number;
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, Seventeen, testing::ValuesIn(ReferenceAndFirstCopies()),
                         [](const testing::TestParamInfo<CandidateRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace strlenbv
