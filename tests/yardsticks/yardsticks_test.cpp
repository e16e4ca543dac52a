// The yardsticks: their rows and what they need, their results at every page edge, the seventeen tests
// and the audit, the load limit kernel, and rows that must never be called.
#include <gtest/gtest.h>
#include <immintrin.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/user_candidates.h"
#include "app/workbench.h"
#include "app/yardsticks.h"
#include "benchmark/load_limit.h"
#include "benchmark/placed_length.h"
#include "candidates/instruction_needs.h"
#include "candidates/random_state.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/recording_view.h"
#include "tests/support/silent_reporter.h"
#include "validation/contract_audit.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

using testing_support::RecordingView;
using testing_support::SilentReporter;

constexpr size_t kPage = 4096;

// What each yardstick says it needs, in the pack's order.
const std::vector<std::pair<std::string, std::string>> kNeeds = {{"Yard_SSE2", "SSE2"},
                                                                 {"Yard_SSE42_PCMPISTRI", "SSE2 SSE4.2"},
                                                                 {"Yard_AVX2", "AVX2 BMI1"},
                                                                 {"Yard_AVX512BW", "AVX-512BW"}};

// The pack, loaded from the library as --yardsticks loads it.
class Yardsticks : public testing::Test {
 protected:
  Yardsticks() : candidates_(std::vector<CandidateRow>{}) {
    candidates_.Load(YardstickOptions(STRLENBV_YARDSTICKS_LIBRARY), LoadTrial::kNone);
  }
  const std::vector<CandidateRow>& Rows() const { return candidates_.Rows(); }

 private:
  UserCandidates candidates_;
};

// One yardstick of the pack, by name; the tests of one that this processor cannot run are skipped.
class EachYardstick : public Yardsticks, public testing::WithParamInterface<std::string> {
 protected:
  const CandidateRow& Row() const {
    for (const CandidateRow& row : Rows())
      if (row.name == GetParam()) return row;
    throw std::logic_error("no row " + GetParam());
  }
};

// One page between two inaccessible ones: a read before it or after it faults.
class GuardedPage {
 public:
  GuardedPage() {
    void* m = mmap(nullptr, 3 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<char*>(m);
    mprotect(base_, kPage, PROT_NONE);
    mprotect(base_ + 2 * kPage, kPage, PROT_NONE);
  }
  ~GuardedPage() { munmap(base_, 3 * kPage); }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  char* Page() const { return base_ + kPage; }

 private:
  char* base_ = nullptr;
};

// Every start in the page (each with a zero byte just before it) with lengths 0 to 300, then every
// 97th, and the one that ends at the page's last byte: the first result that differs, or "" when all
// agree.
std::string ScanPage(const std::function<size_t(const char*, size_t)>& scan) {
  GuardedPage guarded;
  char* page = guarded.Page();
  std::memset(page, 'a', kPage);
  for (size_t start = 0; start < kPage; ++start) {
    const size_t room = kPage - 1 - start;
    if (start > 0) page[start - 1] = 0;
    for (size_t length = 0;; length += length < 300 ? 1 : 97) {
      const size_t n = std::min(length, room);
      page[start + n] = 0;
      const size_t got = scan(page + start, n);
      page[start + n] = 'a';
      if (got != n) {
        return "start " + std::to_string(start) + ", length " + std::to_string(n) + ": " +
               std::to_string(got);
      }
      if (n == room) break;
    }
    if (start > 0) page[start - 1] = 'a';
  }
  return "";
}

TEST_F(Yardsticks, EachRowIsMarkedWithTheSetsThisProcessorLacks) {
  ASSERT_EQ(Rows().size(), kNeeds.size());
  for (size_t i = 0; i < kNeeds.size(); ++i) {
    const CandidateRow& row = Rows()[i];
    EXPECT_EQ(row.name, kNeeds[i].first);
    const std::string missing = MissingInstructionSets(kNeeds[i].second);
    EXPECT_EQ(row.missing ? std::string(row.missing) : std::string(), missing) << row.name;
  }
}

TEST_P(EachYardstick, IsCorrectAtEveryPageEdge) {
  const CandidateRow& row = Row();
  if (!Runnable(row)) GTEST_SKIP() << row.name << " needs " << row.missing;
  // A loaded routine is a C function: its whole size_t is the result.
  const auto entry = reinterpret_cast<size_t (*)(const char*)>(reinterpret_cast<void*>(row.entry));
  EXPECT_EQ(ScanPage([entry](const char* s, size_t) { return entry(s); }), "");
}

TEST_P(EachYardstick, PassesTheSeventeenTestsAndTheAudit) {
  const CandidateRow& row = Row();
  if (!Runnable(row)) GTEST_SKIP() << row.name << " needs " << row.missing;
  SilentReporter reporter;
  ValidationTests tests(row.entry, reporter);
  for (int number = 1; number <= kValidationTestCount; ++number)
    EXPECT_TRUE(tests.RunTest(number)) << "test " << number;
  EXPECT_EQ(AuditCandidate(row.entry), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Pack, EachYardstick,
                         testing::Values("Yard_SSE2", "Yard_SSE42_PCMPISTRI", "Yard_AVX2", "Yard_AVX512BW"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// A scan of unaligned 16-byte blocks from the string's start reads into the next page near its end,
// and one that looks at the byte before the string reads the page before it at the page's first byte:
// the page scan must fault on both, and pass a byte loop, or it shows nothing of the rule the
// yardsticks keep.
size_t UnalignedBlocks(const char* s) {
  for (size_t i = 0;; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128()));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
}

size_t ByteLoop(const char* s) {
  const volatile char* p = s;
  while (*p != 0) ++p;
  return static_cast<size_t>(p - s);
}

size_t LooksBack(const char* s) {
  const volatile char* before = s - 1;
  return *before == 1 ? 0 : ByteLoop(s);
}

TEST(YardstickPageScan, PassesAByteLoopAndCatchesReadsOutsideThePage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(ScanPage([](const char* s, size_t) { return ByteLoop(s); }), "");
  EXPECT_DEATH(ScanPage([](const char* s, size_t) { return UnalignedBlocks(s); }), "");
  EXPECT_DEATH(ScanPage([](const char* s, size_t) { return LooksBack(s); }), "");
  // A wrong result is named with its string.
  EXPECT_EQ(ScanPage([](const char* s, size_t n) { return n == 17 ? ByteLoop(s) + 1 : ByteLoop(s); }),
            "start 0, length 17: 18");
}

TEST(LoadLimit, ReadsUpToTheTerminatorAndReturnsTheLengthItIsGiven) {
  const TStrLenFunction kernel = LoadLimitKernel();
  EXPECT_EQ(ScanPage([kernel](const char* s, size_t n) {
              SetPlacedLength(static_cast<uint32_t>(n));
              return static_cast<size_t>(kernel(s));
            }),
            "");
  EXPECT_EQ(AuditsYmm() && HasInstructionSet("AVX"), std::string(LoadLimitWidth()) != "SSE2 (16 bytes)");
}

TEST(InstructionNeeds, NamesTheMissingSetsAndRefusesUnknownOnes) {
  EXPECT_EQ(MissingInstructionSets("SSE2"), "");
  EXPECT_EQ(MissingInstructionSets(""), "");
  EXPECT_THROW(MissingInstructionSets("SSE2 AVX-1024"), std::invalid_argument);
  // Any run of spaces separates names; the missing ones come back in their order, one space apart.
  if (!HasInstructionSet("AVX-512F")) {
    EXPECT_EQ(MissingInstructionSets("AVX-512BW  AVX-512F SSE2"), "AVX-512BW AVX-512F");
  }
}

// Counts the outcomes the observers hear.
class OutcomeCount : public CandidateObserver {
 public:
  void OnCandidateOutcome(const CandidateOutcome&) override { ++count; }
  int count = 0;
};

struct RunResult {
  std::vector<std::string> lines;
  uint32_t randomState = 0;
  int outcomes = 0;
};

// Validates every row, on one thread (jobs < 0) or by the parallel run.
RunResult ValidateRows(const std::vector<CandidateRow>& rows, int jobs) {
  RecordingView view;
  Workbench workbench(view, rows);
  workbench.FormCreate();
  OutcomeCount outcomes;
  const ObserverScope observing(workbench, outcomes);
  RandomState = 0;
  std::vector<int> positions;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) positions.push_back(i);
  if (jobs < 0) {
    for (const int i : positions) {
      workbench.SetItemIndex(i);
      workbench.ValidateButtonClick();
    }
  } else {
    workbench.ValidateInParallel(positions, jobs);
  }
  return {workbench.ReportRichEdit.Lines(), RandomState, outcomes.count};
}

// A row marked as needing what the processor lacks is never called (its routine ends the process) and
// gets its own line in place of an outcome; on one thread and on several, the rows around it get the
// lines and leave the random state they get without it. They fail their first tests in two ways, which
// keeps the runs short and tells their lines apart.
TEST(NotRunRows, AreNeverCalledAndSayWhatTheyNeed) {
  std::vector<CandidateRow> rows = {{0, "First", StrLen_Broken_PlusOne},
                                    {1, "Needs", StrLen_Broken_ExitsProcess},
                                    {2, "Third", StrLen_Broken_Aligned4Only}};
  rows[1].missing = "AVX-512BW";
  const std::vector<CandidateRow> without = {{0, "First", StrLen_Broken_PlusOne},
                                             {1, "Third", StrLen_Broken_Aligned4Only}};
  const std::string needsLine = "Needs\t" + std::string(1, rows[1].digit) + "\tneeds AVX-512BW";
  for (const int jobs : {-1, 1, 3}) {
    const RunResult with = ValidateRows(rows, jobs), alone = ValidateRows(without, jobs);
    ASSERT_EQ(alone.lines.size(), 2u) << jobs;
    EXPECT_EQ(with.lines, (std::vector<std::string>{alone.lines[0], needsLine, alone.lines[1]})) << jobs;
    EXPECT_EQ(with.lines[0].rfind("First\t", 0), 0u);
    EXPECT_EQ(with.lines[2].rfind("Third\t", 0), 0u);
    EXPECT_EQ(with.outcomes, 2) << jobs;
    EXPECT_EQ(with.randomState, alone.randomState) << jobs;
  }

  RecordingView view;
  Workbench workbench(view, rows);
  workbench.FormCreate();
  workbench.SetItemIndex(1);
  workbench.BenchmarkSelected();
  EXPECT_EQ(workbench.ReportRichEdit.Lines(),
            std::vector<std::string>{"Needs\tneeds AVX-512BW\t9999\t9999\t9999"});
}

}  // namespace
}  // namespace strlenbv
