// The hostile-routine table under Windows: routines of a user's own DLL, loaded as --candidate
// FILE.dll:SYMBOL loads them, that break the contract of the Windows conventions or leave state
// behind; each row fails the routine with its own message (or shows it harmless) and leaves the
// routines after it the verdicts and scores they get alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/user_candidates.h"
#include "candidates/registry.h"
#include "tests/support/hostile_rows.h"
#include "validation/contract_audit.h"

namespace strlenbv {
namespace {

using testing_support::HostileRow;

// The portable rows, then those of the Windows conventions and exception handling.
std::vector<HostileRow> Rows() {
  std::vector<HostileRow> rows = testing_support::PortableHostileRows();
  const std::vector<HostileRow> wordSize = testing_support::WordSizeHostileRows();
  rows.insert(rows.end(), wordSize.begin(), wordSize.end());
  // clang-format off
  const std::vector<HostileRow> windows = {
      {"clobbers ESI/RSI only for long strings", {"hostile_clobbers_si_when_long", 3}, true, {},
       {{"StrLen_RTL", 3}}, STRLENBV_BROKEN_IN(3)},
#ifdef _WIN64
      {"clobbers XMM6 only for long strings", {"hostile_clobbers_xmm6_when_long", 3}, true, {},
       {{"StrLen_RTL", 3}}, STRLENBV_BROKEN_IN(3)},
      {"clobbers XMM15 only for long strings", {"hostile_clobbers_xmm15_when_long", 3}, true, {},
       {{"StrLen_RTL", 3}}, STRLENBV_BROKEN_IN(3)},
      {"zeroes XMM6 only for long strings", {"hostile_zeroes_xmm6_when_long", 3}, true, {},
       {{"StrLen_RTL", 3}}, STRLENBV_BROKEN_IN(3)},
#endif
      {"leaves the direction flag set", {"hostile_leaves_direction_set", 1}, true, {},
       {{"StrLen_RTL", 1}, {"hostile_leaves_direction_set", 0}, {"StrLen_RTL", 0}}, STRLENBV_BROKEN_IN(1)},
      {"reads the byte before its string", {"hostile_reads_before_string", 14}, true, {},
       {{"StrLen_RTL", 14}}, STRLENBV_FAULT_IN(14)},
      {"reads the byte after its terminator", {"hostile_reads_past_terminator", 8}, true, {},
       {{"StrLen_RTL", 8}}, STRLENBV_FAULT_IN(8)},
      {"writes before its string", {"hostile_writes_before_string", 14}, true, {},
       {{"StrLen_RTL", 14}}, STRLENBV_FAULT_IN(14)},
      {"writes after its terminator", {"hostile_writes_past_terminator", 8}, true, {},
       {{"StrLen_RTL", 8}}, STRLENBV_FAULT_IN(8)},
      // Exceptions raised by software fail the routine with their code in the reason, as faults do.
      {"raises an exception of its own code", {"hostile_raises_exception", 1}, true, {},
       {{"StrLen_RTL", 1}}, STRLENBV_FAULT_IN(1) ".*Exception E0000100 raised"},
      {"raises a continuable exception", {"hostile_raises_continuable", 1}, true, {},
       {{"StrLen_RTL", 1}}, STRLENBV_FAULT_IN(1) ".*Exception 60000ABC raised"},
#ifdef _WIN64
      {"throws a C++ exception out of the call", {"hostile_throws_cpp_exception", 1}, true, {},
       {{"StrLen_RTL", 1}}, STRLENBV_FAULT_IN(1) ".*C\\+\\+ exception \\(exception code 20474343\\)"},
#else
      // The unwinder cannot pass the call, so the runtime ends the throw in abort.
      {"throws a C++ exception out of the call", {"hostile_throws_cpp_exception", 1}, true, {},
       {{"StrLen_RTL", 1}}, STRLENBV_FAULT_IN(1) ".*abort called"},
#endif
      // Windows lists no vectored handlers and no filter, so neither change can be seen; the guard's
      // handler goes first in the chain again before each candidate, and the faults after it are caught.
      {"puts a handler that ends the process first", {"hostile_adds_first_vectored_handler", 1}, false, {},
       {{"hostile_reads_low_page", 1}, {"StrLen_RTL", 1}}},
      {"sets an unhandled-exception filter", {"hostile_sets_unhandled_filter", 1}, false, {},
       {{"hostile_reads_low_page", 1}, {"StrLen_RTL", 1}}},
  };
  // clang-format on
  rows.insert(rows.end(), windows.begin(), windows.end());
  return rows;
}

class WindowsHostileRoutines : public testing::TestWithParam<HostileRow> {
 protected:
  void SetUp() override {
    std::vector<std::string> options;
    const auto load = [&](const char* routine) {
      if (routine == std::string("StrLen_RTL")) return;
      const std::string option = std::string(STRLENBV_HOSTILE_ROUTINES) + ":" + routine;
      for (const std::string& loaded : options) {
        if (loaded == option) return;
      }
      options.push_back(option);
    };
    load(GetParam().hostile.routine);
    for (const auto& follower : GetParam().followers) load(follower.routine);
    // Without the trial load in a child: that child is the program started anew, which a test program
    // is not made to serve (the trial load has tests of its own, windows.isolate).
    candidates_.Load(options, LoadTrial::kNone);
  }

  UserCandidates candidates_{{{0, "StrLen_RTL", StrLen_RTL}}};
};

TEST_P(WindowsHostileRoutines, FailOrLeaveNothingBehindForTheRoutinesAfterThem) {
  testing_support::ExpectHostileRow(GetParam(), candidates_);
}

// The audit holds a DLL's routines to the whole of the set the convention preserves, each register
// by its name, and fails a routine that raises an exception with its code.
TEST(WindowsHostileRoutinesAudit, NamesEachPreservedRegisterARoutineChanged) {
  const struct {
    const char* routine;
    const char* deviation;  // the first one's start; empty: clean
  } rows[] = {
#ifdef _WIN64
      {"hostile_clobbers_xmm6_when_long", "XMM6 changed for length 1000 "},
      {"hostile_clobbers_xmm15_when_long", "XMM15 changed for length 1000 "},
      {"hostile_zeroes_xmm6_when_long", "XMM6 changed for length 1000 "},
      {"hostile_clobbers_si_when_long", "RSI changed for length 1000 "},
      {"hostile_clobbers_bx_when_long", "RBX changed for length 1000 "},
#else
      {"hostile_clobbers_si_when_long", "ESI changed for length 1000 "},
      {"hostile_clobbers_bx_when_long", "EBX changed for length 1000 "},
#endif
      {"hostile_raises_exception", "Exception E0000100 raised for length 0 "},
      {"fixture_restores_floating_point", ""},
  };
  std::vector<std::string> options;
  for (const auto& row : rows) options.push_back(std::string(STRLENBV_HOSTILE_ROUTINES) + ":" + row.routine);
  UserCandidates candidates;
  candidates.Load(options, LoadTrial::kNone);
  for (const auto& row : rows) {
    const std::vector<std::string> deviations =
        AuditCandidate(testing_support::EntryNamed(candidates, row.routine));
    if (*row.deviation == 0) {
      EXPECT_TRUE(deviations.empty()) << row.routine << ": " << deviations.front();
      continue;
    }
    ASSERT_FALSE(deviations.empty()) << row.routine;
    EXPECT_EQ(deviations.front().substr(0, std::string(row.deviation).size()), row.deviation)
        << row.routine << ": " << deviations.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsHostileRoutines, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<HostileRow>& info) {
                           return testing_support::HostileRowName(info.param);
                         });

}  // namespace
}  // namespace strlenbv
