// The work of a child process as it crosses to a child that starts the program anew: the request's
// text, and strlenbv-cli itself serving it ("--child-work CHANNEL REQUEST"), as Windows runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/silent_reporter.h"
#include "validation/child_work.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

TEST(ChildRequest, DecodesWhatItEncodes) {
  struct Case {
    ChildTask task;
    CandidateOrigin origin;
    std::vector<int> tests;
    bool dialog;
    uint32_t state;
  };
  const Case cases[] = {
      {ChildTask::kValidation,
       {0, {}, {}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
       true,
       0xDEADBEEF},
      {ChildTask::kValidation,
       {-1, "C:\\My Routines\\r\xc3\xa9sum\xc3\xa9 \"x\".dll", "Mine"},
       {14},
       false,
       0},
      {ChildTask::kAudit, {132, {}, {}}, {}, false, 12345},
  };
  for (const Case& c : cases) {
    ChildRequest request;
    request.task = c.task;
    request.tests = c.tests;
    request.showErrorDialog = c.dialog;
    request.randomState = c.state;
    const std::string text = EncodeChildRequest(request, c.origin);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
    const DecodedChildRequest decoded = DecodeChildRequest(text);
    EXPECT_EQ(decoded.request.task, c.task);
    EXPECT_EQ(decoded.request.candidate, nullptr);
    EXPECT_EQ(decoded.origin.row, c.origin.row);
    EXPECT_EQ(decoded.origin.file, c.origin.file);
    EXPECT_EQ(decoded.origin.symbol, c.origin.symbol);
    EXPECT_EQ(decoded.request.tests, c.tests);
    EXPECT_EQ(decoded.request.showErrorDialog, c.dialog);
    EXPECT_EQ(decoded.request.randomState, c.state);
  }
}

TEST(ChildRequest, FindsARowAgainByWhereItCameFrom) {
  // A built-in numbered anew in a list of some of the registry's rows is still found at its place in
  // the registry; a loaded row by its library and symbol; a routine of this process alone not at all.
  const CandidateRow& third = Registry()[3];
  CandidateRow renumbered = third;
  renumbered.index = 0;
  CandidateRow loaded = UnlistedRow(third.entry, "Mine");
  loaded.source = RowSource::kLoaded;
  loaded.library = "routines.so";
  loaded.symbol = "mine";
  const struct {
    CandidateRow row;
    std::optional<CandidateOrigin> origin;
  } cases[] = {
      {third, CandidateOrigin{3, {}, {}}},
      {renumbered, CandidateOrigin{3, {}, {}}},
      {loaded, CandidateOrigin{-1, "routines.so", "mine"}},
      {UnlistedRow(third.entry, third.name), std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<CandidateOrigin> origin = OriginOf(c.row);
    ASSERT_EQ(origin.has_value(), c.origin.has_value()) << c.row;
    if (!origin) continue;
    EXPECT_EQ(origin->row, c.origin->row) << c.row;
    EXPECT_EQ(origin->file, c.origin->file) << c.row;
    EXPECT_EQ(origin->symbol, c.origin->symbol) << c.row;
  }
}

std::string Hex(const std::string& bytes) {
  std::string text;
  char pair[3];
  for (const char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
    text += pair;
  }
  return text;
}

// Records as the request's text carries them.
std::string RequestText(const std::vector<ChildRecord>& records) {
  std::string bytes;
  for (const ChildRecord& record : records) AppendRecord(bytes, record.kind, record.payload);
  return Hex(bytes);
}

TEST(ChildRequest, RefusesATextItDidNotMake) {
  for (const std::string& text :
       {std::string(), std::string("0"), std::string("zz"), RequestText({{'K', "V"}}),  // no candidate
        RequestText({{'K', "V"}, {'R', "0"}, {'T', std::string(1, 18)}}),               // test 18
        RequestText({{'K', "V"}, {'R', "x"}}), RequestText({{'K', "V"}, {'R', "0"}, {'?', ""}})}) {
    EXPECT_THROW(DecodeChildRequest(text), std::invalid_argument) << text;
  }
}

struct ServedRequest {
  int status;
  std::vector<ChildRecord> records;
};

// strlenbv-cli started as a child of its own, its records on descriptor 3.
ServedRequest Serve(const std::string& request) {
  testing_support::ScratchDirectory scratch;
  const std::string command = std::string(STRLENBV_CLI) + " --child-work 3 " + request + " 3>records";
  const int status = std::system(command.c_str());
  std::ifstream file("records", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ParseRecords(bytes)};
}

TEST(ChildWorkCall, AuditsABuiltInFoundByItsRow) {
  ChildRequest request;
  request.task = ChildTask::kAudit;
  const ServedRequest served = Serve(EncodeChildRequest(request, {0, {}, {}}));
  EXPECT_EQ(served.status, 0);
  ASSERT_EQ(served.records.size(), 1u);  // no deviation, then the end
  EXPECT_EQ(served.records[0].kind, 'E');
}

// The verdict record's payload: the verdict, then the generator state the tests ended with.
uint32_t StateOf(const ChildRecord& verdict) {
  uint32_t state = 0;
  std::memcpy(&state, verdict.payload.data() + 1, sizeof state);
  return state;
}

TEST(ChildWorkCall, ValidatesFromTheStateItIsGivenAndSendsBackTheOneItEnds) {
  ChildRequest request;
  request.tests = {5};
  request.randomState = 424242;
  const ServedRequest served = Serve(EncodeChildRequest(request, {0, {}, {}}));
  EXPECT_EQ(served.status, 0);
  ASSERT_FALSE(served.records.empty());
  const ChildRecord& verdict = served.records.back();
  ASSERT_EQ(verdict.kind, 'V');
  EXPECT_EQ(verdict.payload[0], 'P');

  testing_support::SilentReporter silent;
  RandomState = 424242;
  ValidationTests here(Registry()[0].entry, silent);
  ASSERT_TRUE(here.RunTest(5));
  EXPECT_NE(RandomState, 424242u);
  EXPECT_EQ(StateOf(verdict), RandomState);
}

TEST(ChildWorkCall, LoadsARoutineAgainFromItsFile) {
  ChildRequest request;
  request.tests = {3};
  request.showErrorDialog = true;
  const ServedRequest served =
      Serve(EncodeChildRequest(request, {-1, STRLENBV_USERCAND_ROUTINES, "usercand_wrong"}));
  EXPECT_EQ(served.status, 0);
  std::string kinds;
  for (const ChildRecord& record : served.records) kinds += record.kind;
  EXPECT_EQ(kinds, "MFV");  // the message shown, the first failure, the verdict
  EXPECT_NE(served.records[0].payload.find("Validate3"), std::string::npos) << served.records[0].payload;
  EXPECT_EQ(served.records.back().payload[0], 'F');
}

TEST(ChildWorkCall, EndsWithoutARecordForAMalformedCallOrARoutineThatDoesNotLoad) {
  ChildRequest request;
  for (const std::string& text :
       {std::string("zz"), EncodeChildRequest(request, {-1, "/nonexistent/lib.so", "f"}),
        EncodeChildRequest(request, {kRegistrySize, {}, {}})}) {
    const ServedRequest served = Serve(text);
    EXPECT_EQ(served.status, 126) << text;
    EXPECT_TRUE(served.records.empty()) << text;
  }
}

}  // namespace
}  // namespace strlenbv
