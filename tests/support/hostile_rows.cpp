#include "tests/support/hostile_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <exception>
#include <regex>

#include "benchmark/sub_benchmark.h"
#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/support/silent_reporter.h"
#include "validation/isolated_validation.h"

namespace strlenbv::testing_support {
namespace {

constexpr int64_t kTicks = 1'000'250;  // 2780.695 points: the rounding mode shows in the score
constexpr int kRepetitions = 3;

Workload ShortWorkload() {
  Workload workload = Workload1();
  workload.calls = 2000;
  return workload;
}

// The benchmark as the workbench runs it: the signal protection put back before and checked after.
HostileOutcome Benchmark(TStrLenFunction routine) {
  HostileOutcome outcome;
  FakeCounter counter({kTicks});
  std::array<int64_t, kRepetitions> times{};
  uint32_t state = 0;
  RestoreSignalProtection();
  try {
    outcome.score = RunSubBenchmark(routine, ShortWorkload(), counter, 1'000'000, times, state).score;
  } catch (const std::exception& error) {
    outcome.failed = true;
    outcome.firstFailure = error.what();
  } catch (...) {
    outcome.failed = true;
  }
  if (!KeptSignalProtection([&](const std::string& what) { outcome.notices.push_back(what); }))
    outcome.failed = true;
  outcome.state = state;
  return outcome;
}

HostileOutcome Validate(TStrLenFunction routine, const HostileStep& step) {
  HostileOutcome outcome;
  SilentReporter reporter;
  RandomState = 12345;
  const CandidateListener listener{[&](const std::string& what) { outcome.notices.push_back(what); },
                                   [&](const std::string& message) { outcome.firstFailure = message; },
                                   {}};
  std::vector<int> tests;
  for (int number = step.first == 0 ? step.last : step.first; number <= step.last; ++number)
    tests.push_back(number);
  try {
    outcome.failed = !ValidateWithinLimits(routine, reporter, {}, listener, tests);
  } catch (...) {
    outcome.failed = true;
  }
  outcome.state = RandomState;
  return outcome;
}

// The state after `draws` draws from 0, as a benchmark makes one draw before each call.
uint32_t StateAfterDraws(int draws) {
  uint32_t state = 0;
  for (int i = 0; i < draws; ++i) DrawBelow(state, 1);
  return state;
}

}  // namespace

std::vector<HostileRow> PortableHostileRows() {
  // clang-format off
  return {
      {"clobbers RBX/EBX only for long strings", {"hostile_clobbers_bx_when_long", 3}, true, {},
       {{"StrLen_RTL", 3}}, STRLENBV_BROKEN_IN(3)},
      {"zeroes the batch's counter register", {"hostile_zeroes_counter_on_equal_start", 0}, true, {},
       {{"StrLen_RTL", 0}}, "."},
      {"returns with the stack pointer moved", {"hostile_moves_stack_pointer", 1}, true, {},
       {{"StrLen_RTL", 1}}, STRLENBV_BROKEN_IN(1)},
      {"leaves EFLAGS.AC set", {"hostile_leaves_alignment_check", 1}, true, {},
       {{"StrLen_RTL", 1}, {"hostile_leaves_alignment_check", 0}, {"StrLen_RTL", 0}}, STRLENBV_BROKEN_IN(1)},
      {"leaves MXCSR exceptions unmasked", {"hostile_unmasks_mxcsr", 0}, false, {},
       {{"StrLen_RTL", 0}}},
      {"leaves MXCSR rounding towards zero", {"hostile_rounds_mxcsr_to_zero", 0}, false, {},
       {{"StrLen_RTL", 0}}},
      {"MMX without EMMS in a benchmark", {"hostile_mmx_without_emms", 0}, false, {},
       {{"StrLen_RTL", 7}, {"StrLen_RTL", 0}}},
      {"x87 exceptions masked in a benchmark", {"hostile_masks_x87_exceptions", 0}, false, {},
       {{"hostile_mmx_without_emms", 7, 1}, {"hostile_mmx_without_emms", 7, 1}}},
      {"wrong only when the terminator is a page's last byte", {"hostile_wrong_at_page_end", 14}, true, {},
       {{"StrLen_RTL", 14}}, "^Function failed in Validate14 String: "},
      {"faults on its 1000th benchmark call", {"hostile_faults_on_call_1000", 0}, true, {},
       {{"StrLen_RTL", 0}}, "."},
      // The floating-point control: each change fails the first call, named, and is gone for the next.
      {"rounds the x87 unit up", {"hostile_rounds_x87_up", 17, 1}, true, {}, {{"StrLen_RTL", 7}},
       STRLENBV_BROKEN_IN(1) "length 0 at page offset 64: changed the x87 control word from 0x1372 to "
       "0x1B72$"},
      {"cuts the x87 precision", {"hostile_x87_single_precision", 17, 1}, true, {}, {{"StrLen_RTL", 7}},
       STRLENBV_BROKEN_IN(1) ".*: changed the x87 control word from 0x1372 to 0x1072$"},
      {"leaves a value on the x87 stack", {"hostile_leaves_x87_value", 17, 1}, true, {},
       {{"StrLen_RTL", 7}}, STRLENBV_BROKEN_IN(1) ".*: changed the x87 tag word from 0xFFFF to 0x3FFF \\(a value"},
      {"leaves MXCSR rounding towards zero in validation", {"hostile_rounds_mxcsr_to_zero", 17, 1}, true, {},
       {{"StrLen_RTL", 7}}, STRLENBV_BROKEN_IN(1) ".*: changed MXCSR from 0x1F80 to 0x7F80$"},
      {"flushes MXCSR to zero", {"hostile_flushes_mxcsr_to_zero", 17, 1}, true, {}, {{"StrLen_RTL", 7}},
       STRLENBV_BROKEN_IN(1) ".*: changed MXCSR from 0x1F80 to 0x9FC0$"},
      {"unmasks MXCSR exceptions in validation", {"hostile_unmasks_mxcsr", 17, 1}, true, {},
       {{"StrLen_RTL", 7}}, STRLENBV_BROKEN_IN(1) ".*: changed MXCSR from 0x1F80 to 0x0000$"},
      {"masks the x87 exceptions in validation", {"hostile_masks_x87_exceptions", 17, 1}, true, {},
       {{"StrLen_RTL", 7}}, STRLENBV_BROKEN_IN(1) ".*: changed the x87 control word from 0x1372 to 0x037F$"},
      {"uses x87 and MXCSR and puts them back", {"fixture_restores_floating_point", 10, 1}, false, {},
       {{"StrLen_RTL", 7}}},
      // The string is the routine's to read only.
      {"writes its first byte and puts it back", {"hostile_writes_and_restores_first_byte", 17, 1}, true, {},
       {{"StrLen_RTL", 3}}, STRLENBV_FAULT_IN(1) "length 0 at page offset 64: wrote to its string at offset 0(: .*)?$"},
      {"stores 0 over its terminator", {"hostile_rewrites_terminator", 3, 3}, true, {},
       {{"StrLen_RTL", 3}}, STRLENBV_FAULT_IN(3) "length 0 at page offset 120: wrote to its string at offset 0(: .*)?$"},
      {"stores 0 over its terminator in a guard block", {"hostile_rewrites_terminator", 14, 14}, true, {},
       {{"StrLen_RTL", 14}}, STRLENBV_FAULT_IN(14) "length 1 at page offset 4094: wrote to its string at offset 1(: .*)?$"},
      {"leaves a byte changed past its terminator in test 11", {"hostile_marks_past_terminator", 11, 11}, true,
       {}, {{"StrLen_RTL", 12}}, STRLENBV_BROKEN_IN(11) "length 0 at page offset 64: wrote to its string at offset 2$"},
      // The caller's frame is out of reach: a write there fails the routine under every command, and
      // what the convention gives the routine (its area, the red zone, a deep stack) is its own.
      {"writes just above its return address", {"hostile_writes_above_return", 1}, true, {}, {{"StrLen_RTL", 1}},
       STRLENBV_BROKEN_IN(1) "length 0 at page offset 64: wrote into its caller's frame above its return address$"},
      {"writes just above its return address in a benchmark", {"hostile_writes_above_return", 0}, true, {},
       {{"StrLen_RTL", 0}}, "^Candidate wrote into its caller's frame above its return address$"},
      {"writes the third word above its area in a batch", {"hostile_writes_three_words_up", 4}, true, {},
       {{"StrLen_RTL", 4}}, STRLENBV_BROKEN_IN(4) ".*: wrote into its caller's frame above its "
       "return address$"},
      {"writes the third word above its area in a benchmark", {"hostile_writes_three_words_up", 0}, true, {},
       {{"StrLen_RTL", 0}}, "^Candidate wrote into its caller's frame above its return address$"},
      {"writes its own area above the return address", {"fixture_writes_own_area", 4}, false, {},
       {{"StrLen_RTL", 4}}},
      {"writes its own area in a benchmark", {"fixture_writes_own_area", 0}, false, {}, {{"StrLen_RTL", 0}}},
      {"uses the red zone", {"fixture_uses_red_zone", 4}, false, {}, {{"StrLen_RTL", 4}}},
      {"uses the red zone in a benchmark", {"fixture_uses_red_zone", 0}, false, {}, {{"StrLen_RTL", 0}}},
      {"uses 512 KiB of stack", {"fixture_uses_512k_stack", 1}, false, {}, {{"StrLen_RTL", 1}}},
      {"uses 512 KiB of stack in a benchmark", {"fixture_uses_512k_stack", 0}, false, {}, {{"StrLen_RTL", 0}}},
  };
  // clang-format on
}

std::vector<HostileRow> WordSizeHostileRows() {
  // clang-format off
#ifdef __x86_64__
  // A loaded routine's result is its whole size_t.
  return {{"returns garbage in the high half", {"hostile_garbage_in_high_half", 17, 1}, true, {},
           {{"StrLen_RTL", 1}}, STRLENBV_BROKEN_IN(1) "length 0 at page offset 64$"}};
#else
  // A C caller passes nothing in EAX: a routine built to take its argument there faults on junk.
  return {{"takes its argument in EAX", {"hostile_argument_in_eax", 17, 1}, true, {},
           {{"StrLen_RTL", 1}}, STRLENBV_FAULT_IN(1) "length 0 at page offset 64(: .*)?$"}};
#endif
  // clang-format on
}

HostileOutcome RunHostileStep(TStrLenFunction routine, const HostileStep& step) {
  return step.last == 0 ? Benchmark(routine) : Validate(routine, step);
}

TStrLenFunction EntryNamed(const UserCandidates& candidates, const std::string& name) {
  for (const CandidateRow& row : candidates.Rows()) {
    if (name == row.name) return row.entry;
  }
  ADD_FAILURE() << "no row " << name;
  return StrLen_RTL;
}

void ExpectHostileRow(const HostileRow& row, const UserCandidates& candidates) {
  SCOPED_TRACE(row.what);
  const auto entry = [&](const std::string& name) { return EntryNamed(candidates, name); };
  std::vector<HostileOutcome> alone;
  for (const HostileStep& follower : row.followers)
    alone.push_back(RunHostileStep(entry(follower.routine), follower));

  const HostileOutcome hostile = RunHostileStep(entry(row.hostile.routine), row.hostile);
  EXPECT_EQ(hostile.failed, row.hostileFails);
  for (const std::string& notice : row.notices) {
    EXPECT_NE(std::find(hostile.notices.begin(), hostile.notices.end(), notice), hostile.notices.end())
        << "no notice \"" << notice << "\"";
  }
  if (*row.failure != 0) {
    EXPECT_TRUE(std::regex_search(hostile.firstFailure, std::regex(row.failure)))
        << "first failure \"" << hostile.firstFailure << "\", expected /" << row.failure << "/";
  }
  if (row.hostile.routine == std::string("hostile_faults_on_call_1000")) {
    EXPECT_EQ(hostile.state, StateAfterDraws(1000)) << "the draws before the fault";
  }
  for (size_t i = 0; i < row.followers.size(); ++i) {
    const HostileStep& follower = row.followers[i];
    const HostileOutcome after = RunHostileStep(entry(follower.routine), follower);
    SCOPED_TRACE(std::string(follower.routine) +
                 (follower.last ? " in test " + std::to_string(follower.last) : " in a benchmark"));
    EXPECT_EQ(after.failed, alone[i].failed);
    EXPECT_EQ(after.score, alone[i].score);
    EXPECT_EQ(after.state, alone[i].state);
    EXPECT_EQ(after.notices, alone[i].notices);
    EXPECT_EQ(after.firstFailure, alone[i].firstFailure);
  }
}

std::string HostileRowName(const HostileRow& row) {
  std::string name = row.hostile.routine;
  name += row.hostile.last ? "_in_test_" + std::to_string(row.hostile.last) : "_in_a_benchmark";
  return name;
}

}  // namespace strlenbv::testing_support
