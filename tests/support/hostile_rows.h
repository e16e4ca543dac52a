// The table of hostile routines: each row runs one routine that breaks the contract or leaves state
// behind, then in the same process routines whose verdicts and scores must be exactly those they get
// without the hostile one before them. Scores come from a fake counter, so they are exact and
// independent of the machine's load.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/user_candidates.h"
#include "candidates/strlen_function.h"

namespace strlenbv::testing_support {

// One step of a row: the validation tests `first` to `last` of the routine, or a benchmark of it on a
// short workload.
struct HostileStep {
  const char* routine;
  int last;       // 0: benchmark
  int first = 0;  // 0: `last` only
};

struct HostileOutcome {
  bool failed = false;
  double score = 0;
  uint32_t state = 0;  // the generator's state after the step
  std::vector<std::string> notices;
  std::string firstFailure;  // a validation's first failure message, or what ended a benchmark
};

struct HostileRow {
  const char* what;  // the row's name in the test's output
  HostileStep hostile;
  // What the hostile step must give: failed, and the notices it must include.
  bool hostileFails;
  std::vector<std::string> notices;
  std::vector<HostileStep> followers;  // each must give what it gives alone
  const char* failure = "";            // when set, a pattern the hostile step's first failure matches
};

inline void PrintTo(const HostileRow& row, std::ostream* out) {
  *out << row.what;
}

// A broken contract as the tests report it: the test's own message; a fault as they report it.
#define STRLENBV_BROKEN_IN(test) "^Function failed in Validate" #test " String: "
#define STRLENBV_FAULT_IN(test) "^Function failed in Validate on exception" #test " String: "

// The rows of the routines in tests/fixtures/hostile_routines.{S,c}, which every system's table has.
std::vector<HostileRow> PortableHostileRows();
// The rows of a loaded routine's result (x86-64) or argument (i386), which the word size decides.
std::vector<HostileRow> WordSizeHostileRows();

HostileOutcome RunHostileStep(TStrLenFunction routine, const HostileStep& step);

// The entry of the row named `name` (a failure of the test, and StrLen_RTL, when there is none).
TStrLenFunction EntryNamed(const UserCandidates& candidates, const std::string& name);

// Runs the followers alone, then the hostile step, then the followers again, and expects what the row
// says of each.
void ExpectHostileRow(const HostileRow& row, const UserCandidates& candidates);

// "hostile_x_in_test_3", "hostile_x_in_a_benchmark": a row's name as a test's.
std::string HostileRowName(const HostileRow& row);

}  // namespace strlenbv::testing_support
