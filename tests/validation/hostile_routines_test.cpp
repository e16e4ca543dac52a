// Hostile routines of a user's own, loaded as --candidate loads them (the table's rows:
// tests/support/hostile_rows.h), and the signal protection on sweeps and workers.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

#include "app/user_candidates.h"
#include "benchmark/sweep.h"
#include "platform/fault_guard.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/hostile_rows.h"
#include "tests/support/silent_reporter.h"
#include "validation/contract_audit.h"
#include "validation/isolated_validation.h"
#include "validation/parallel_validation.h"

namespace strlenbv {
namespace {

using testing_support::ExpectHostileRow;
using testing_support::HostileRow;
using testing_support::SilentReporter;

// The portable rows, then those of signal handling.
std::vector<HostileRow> Rows() {
  std::vector<HostileRow> rows = testing_support::PortableHostileRows();
  const std::vector<HostileRow> wordSize = testing_support::WordSizeHostileRows();
  rows.insert(rows.end(), wordSize.begin(), wordSize.end());
  // clang-format off
  const std::vector<HostileRow> signals = {
      {"sets the default action for SIGSEGV", {"hostile_resets_segv_handler", 1}, true,
       {"changed the handler of SIGSEGV"}, {{"hostile_reads_low_page", 1}, {"StrLen_RTL", 1}}},
      {"changes the SIGSEGV handler in a benchmark", {"hostile_resets_segv_handler", 0}, true,
       {"changed the handler of SIGSEGV"}, {{"hostile_reads_low_page", 0}, {"StrLen_RTL", 0}}},
      {"takes the alternate signal stack away", {"hostile_disables_alternate_stack", 1}, true,
       {"changed the alternate signal stack of its thread"},
       {{"StrLen_Broken_ZeroesStackPointer", 1}, {"StrLen_RTL", 1}}},
      {"leaves SIGSEGV blocked", {"hostile_blocks_segv", 1}, true, {"left SIGSEGV blocked"},
       {{"hostile_reads_low_page", 1}, {"StrLen_RTL", 1}}},
  };
  // clang-format on
  rows.insert(rows.end(), signals.begin(), signals.end());
  return rows;
}

class HostileRoutines : public testing::TestWithParam<HostileRow> {
 protected:
  void SetUp() override {
    std::vector<std::string> options;
    for (const char* symbol : {
             "hostile_clobbers_bx_when_long",
             "hostile_zeroes_counter_on_equal_start",
             "hostile_moves_stack_pointer",
             "hostile_leaves_alignment_check",
             "hostile_unmasks_mxcsr",
             "hostile_rounds_mxcsr_to_zero",
             "hostile_mmx_without_emms",
             "hostile_masks_x87_exceptions",
             "hostile_wrong_at_page_end",
             "hostile_faults_on_call_1000",
             "hostile_resets_segv_handler",
             "hostile_disables_alternate_stack",
             "hostile_blocks_segv",
             "hostile_reads_low_page",
             "hostile_resets_sigill_handler_on_empty",
             "hostile_disables_alternate_stack_on_empty",
             "hostile_rounds_x87_up",
             "hostile_x87_single_precision",
             "hostile_leaves_x87_value",
             "hostile_flushes_mxcsr_to_zero",
             "fixture_restores_floating_point",
             "hostile_writes_and_restores_first_byte",
             "hostile_rewrites_terminator",
             "hostile_marks_past_terminator",
             "hostile_writes_above_return",
             "hostile_writes_three_words_up",
             "fixture_writes_own_area",
             "fixture_uses_red_zone",
             "fixture_uses_512k_stack",
#ifdef __x86_64__
             "hostile_garbage_in_high_half",
#else
             "hostile_argument_in_eax",
#endif
         }) {
      options.push_back(std::string(STRLENBV_HOSTILE_ROUTINES) + ":" + symbol);
    }
    candidates_.Load(options);
  }

  TStrLenFunction Entry(const std::string& name) const {
    return testing_support::EntryNamed(candidates_, name);
  }

  UserCandidates candidates_{{{0, "StrLen_RTL", StrLen_RTL},
                              {1, "StrLen_Broken_ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer}}};
};

TEST_P(HostileRoutines, FailOrLeaveNothingBehindForTheRoutinesAfterThem) {
  ExpectHostileRow(GetParam(), candidates_);
}

// What validate writes on stderr for a failed candidate: the first failure, its string as its length and
// place; the same from a child process.
TEST_F(HostileRoutines, TheFirstFailureNamesTheTestAndPlacesTheString) {
  for (const bool isolate : {false, true}) {
    SilentReporter reporter;
    std::string firstFailure;
    CandidateLimits limits;
    limits.isolate = isolate;
    const int tests[] = {1};
    EXPECT_TRUE(ValidateWithinLimits(Entry("hostile_wrong_at_page_end"), reporter, limits,
                                     {{}, [&](const std::string& message) { firstFailure = message; }, {}},
                                     tests));
    EXPECT_EQ(firstFailure, "");  // right for the empty string of test 1
    try {
      ValidateWithinLimits(Entry("hostile_reads_low_page"), reporter, limits,
                           {{}, [&](const std::string& message) { firstFailure = message; }, {}}, tests);
    } catch (...) {
      // the report's repeated call faults again
    }
    EXPECT_TRUE(std::regex_match(
        firstFailure,
        std::regex("Function failed in Validate on exception1 String: length 0 at page offset [0-9]+: Access "
                   "violation at address [0-9A-F]+\\. Access of address [0-9A-F]+ \\(code at "
                   "libstrlenbv_[a-z_]*hostile_routines\\.(so|dll)\\+0x[0-9a-f]+\\)")))
        << firstFailure << (isolate ? " (isolated)" : "");
  }
}

// The audit holds loaded routines to what the tests hold them to: a read-only string, the whole result
// (x86-64), no argument in a register (i386); a routine that keeps all of it is clean.
TEST_F(HostileRoutines, TheAuditSeesTheWriteTheWholeResultAndTheArgument) {
  const struct {
    const char* routine;
    const char* deviation;  // the first one's start; empty: clean
  } rows[] = {
      {"hostile_rewrites_terminator", "wrote to its string at offset 0 for length 0 "},
      {"hostile_writes_and_restores_first_byte", "wrote to its string at offset 0 for length 0 "},
#ifdef __x86_64__
      {"hostile_garbage_in_high_half", "wrong result 1099511627776 for length 0 "},
#else
      {"hostile_argument_in_eax", "access fault elsewhere (address 00000C01) for length 0 "},
#endif
      {"fixture_restores_floating_point", ""},
      {"hostile_writes_above_return", "wrote into its caller's frame above its return address for length 0 "},
      {"hostile_writes_three_words_up",
       "wrote into its caller's frame above its return address for length 0 "},
      {"fixture_writes_own_area", ""},
      {"fixture_uses_red_zone", ""},
      {"fixture_uses_512k_stack", ""},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> deviations = AuditCandidate(Entry(row.routine));
    if (*row.deviation == 0) {
      EXPECT_TRUE(deviations.empty()) << row.routine << ": " << deviations.front();
      continue;
    }
    ASSERT_FALSE(deviations.empty()) << row.routine;
    EXPECT_EQ(deviations.front().substr(0, std::string(row.deviation).size()), row.deviation)
        << row.routine << ": " << deviations.front();
  }
}

// A sweep puts the signal protection back as the benchmark does: the routine that took it fails at its
// first point, and the routine swept after it in the same process gets what it gets alone (without
// the check its fault would end the process).
TEST_F(HostileRoutines, ASweepFailsTheRoutineThatTookTheSignalProtection) {
  SweepSettings settings;
  settings.lengthLast = 2;
  settings.offsetLast = 1;
  settings.calls = 4;
  settings.repetitions = 2;
  const auto sweep = [&](const char* routine) {
    testing_support::FakeCounter counter;
    return SweepCandidate(Entry(routine), settings, counter, 1'000'000);
  };
  const struct {
    const char* routine;
    const char* failure;
    const char* follower;
  } rows[] = {
      {"hostile_resets_segv_handler", "changed the handler of SIGSEGV", "hostile_reads_low_page"},
      {"hostile_disables_alternate_stack", "changed the alternate signal stack of its thread",
       "StrLen_Broken_ZeroesStackPointer"},
      {"hostile_blocks_segv", "left SIGSEGV blocked", "hostile_reads_low_page"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.routine);
    const CandidateSweep alone = sweep(row.follower);
    const CandidateSweep hostile = sweep(row.routine);
    EXPECT_TRUE(hostile.failed);
    EXPECT_EQ(hostile.failure.message, row.failure);
    EXPECT_EQ(hostile.points.size(), 0u);
    const CandidateSweep after = sweep(row.follower);
    EXPECT_TRUE(after.failed);
    EXPECT_EQ(after.failure.message, alone.failure.message);
    EXPECT_EQ(after.points.size(), alone.points.size());
  }
}

// A sweep holds a routine to its caller's frame as validate and bench do, and gives it the same stack.
TEST_F(HostileRoutines, ASweepFailsAWriteIntoTheCallersFrameAndGivesTheWholeStack) {
  SweepSettings settings;
  settings.lengthLast = 2;
  settings.offsetLast = 1;
  settings.calls = 4;
  settings.repetitions = 2;
  const struct {
    const char* routine;
    bool fails;
  } rows[] = {
      {"hostile_writes_above_return", true}, {"hostile_writes_three_words_up", true},
      {"fixture_writes_own_area", false},    {"fixture_uses_red_zone", false},
      {"fixture_uses_512k_stack", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.routine);
    testing_support::FakeCounter counter;
    const CandidateSweep sweep = SweepCandidate(Entry(row.routine), settings, counter, 1'000'000);
    EXPECT_EQ(sweep.failed, row.fails) << sweep.failure.message;
    if (row.fails) {
      EXPECT_EQ(sweep.failure.message, "Candidate wrote into its caller's frame above its return address");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileRoutines, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<HostileRow>& info) {
                           return testing_support::HostileRowName(info.param);
                         });

// On workers the handler's change is found by whichever check comes first, maybe another worker's:
// the outcomes and notices must still be those of the one-thread run, whatever worker runs first.
TEST_F(HostileRoutines, WorkersJudgeTheSignalProtectionAsOneThreadDoes) {
  const std::vector<std::string> names = {"hostile_resets_sigill_handler_on_empty",
                                          "hostile_disables_alternate_stack_on_empty",
                                          "hostile_reads_low_page", "StrLen_RTL"};
  std::vector<TStrLenFunction> entries;
  for (const std::string& name : names) entries.push_back(Entry(name));
  const std::array<int, 3> tests{1, 2, 3};
  struct Judged {
    ValidationOutcome outcome;
    CandidateNotes notes;
  };
  const auto run = [&](int workers) {
    ParallelValidation validation(
        entries, 12345, workers, tests,
        [&](size_t, TStrLenFunction candidate, ValidationReporter& reporter, CandidateNotes& notes) {
          return ValidateWithinLimits(candidate, reporter, {}, NotingListener(notes), tests);
        });
    std::vector<Judged> judged;
    for (size_t k = 0; k < entries.size(); ++k) {
      const ValidationOutcome outcome = validation.Outcome(k);
      judged.push_back({outcome, validation.Notes(k)});
    }
    return judged;
  };
  const std::vector<Judged> alone = run(1);
  ASSERT_EQ(alone[0].outcome, ValidationOutcome::Failed);
  EXPECT_EQ(alone[0].notes.notices, std::vector<std::string>{"changed the handler of SIGILL"});
  EXPECT_EQ(alone[1].notes.notices,
            std::vector<std::string>{"changed the alternate signal stack of its thread"});
  EXPECT_NE(alone[2].outcome, ValidationOutcome::Passed);
  EXPECT_EQ(alone[3].outcome, ValidationOutcome::Passed);
  const std::vector<Judged> workers = run(2);
  for (size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(workers[k].outcome, alone[k].outcome);
    EXPECT_EQ(workers[k].notes.notices, alone[k].notes.notices);
    EXPECT_EQ(workers[k].notes.firstFailure, alone[k].notes.firstFailure);
  }
}

}  // namespace
}  // namespace strlenbv
