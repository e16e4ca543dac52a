// The --json documents of validation and benchmark runs, read back and checked against the schema.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <regex>

#include "app/results_document.h"
#include "app/workbench.h"
#include "cli/sweep_json.h"
#include "results/run_document.h"
#include "sysinfo/version_number.h"
#include "tests/benchmark/fake_counter.h"
#include "tests/cli/results_fixture.h"
#include "tests/cli/schema_check.h"
#include "tests/fixtures/broken_candidates.h"
#include "tests/support/recording_view.h"

namespace strlenbv {
namespace {

using nlohmann::json;
using testing_support::FakeCounter;
using testing_support::ReadJson;
using testing_support::ResultsSchema;
using testing_support::SchemaViolations;
using testing_support::TemporaryFolder;
using testing_support::TestMachine;

uint32_t STRLENBV_CANDIDATE_CC ReturnAtOnce(const char*) {
  return 0;
}

std::string Digit(TStrLenFunction f) {
  return std::string(1, AlignmentDigit(f));
}

void ExpectConforms(const json& document) {
  const std::vector<std::string> violations = SchemaViolations(ResultsSchema(), document);
  EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

void ExpectRunHeader(const json& d, const char* command) {
  EXPECT_EQ(d["command"], command);
  EXPECT_EQ(d["tool"]["version"], STRLENBV_PROGRAM_VERSION);
  EXPECT_FALSE(d["machine"]["vendorAndInstructionSets"].get<std::string>().empty());
  EXPECT_EQ(d["machine"]["processorRecord"]["Family"], ProcessorRecord().Family);
  EXPECT_EQ(d["machine"]["tuningTargetName"], TargetNames[TuningTarget()]);
  // Both times share one offset and format, so their text order is their time order.
  EXPECT_LE(d["start"].get<std::string>(), d["end"].get<std::string>());
}

TEST(ResultsJson, ValidateAllWritesEveryCandidateWithItsVerdict) {
  TemporaryFolder folder;
  testing_support::RecordingView view;
  Workbench w(view, {{0, "StrLen_Broken_PlusOne", StrLen_Broken_PlusOne},
                     {1, "StrLen_Broken_Ud2", StrLen_Broken_Ud2},
                     {2, "StrLen_Broken_Reads16", StrLen_Broken_Reads16}});
  w.FormCreate();
  w.ValidationLogName = folder.File("validation.txt");
  const std::string file = folder.File("validate.json");
  w.ReportRichEdit.Add("StrLen_Before_a\t0\tPassed");  // a line of an earlier run is no result of this one
  const int status = RunWithResults(w, "validate", file, [&] {
    w.ValidateAllButtonClick();
    return 1;
  });
  EXPECT_EQ(status, 1) << "the command's own status";

  const json d = ReadJson(file);
  ExpectConforms(d);
  ExpectRunHeader(d, "validate");
  ASSERT_EQ(d["results"].size(), 3u);
  // Each failed entry says why, as stderr would: the first failure, a fault by its kind.
  const struct {
    const char* name;
    TStrLenFunction f;
    const char* reason;
  } expected[] = {
      {"StrLen_Broken_PlusOne", StrLen_Broken_PlusOne, "^Function failed in Validate1 String: length 0 at "},
      {"StrLen_Broken_Ud2", StrLen_Broken_Ud2,
       "^Function failed in Validate on exception1 String: .*: Privileged or illegal instruction at "
       "address "},
      {"StrLen_Broken_Reads16", StrLen_Broken_Reads16,
       "^Function failed in Validate on exception8 String: .*: Access violation at address "}};
  for (int i = 0; i < 3; ++i) {
    json r = d["results"][i];
    ASSERT_TRUE(r.contains("reason")) << r.dump();
    EXPECT_TRUE(std::regex_search(r["reason"].get<std::string>(), std::regex(expected[i].reason)))
        << r.dump();
    r.erase("reason");
    EXPECT_EQ(r, json({{"index", i},
                       {"name", expected[i].name},
                       {"alignment", Digit(expected[i].f)},
                       {"verdict", "Failed"}}));
  }
}

// Repetition r of the run lasts 100000 + 1000 r ticks of a 1 MHz counter: workload 1 of the first
// candidate takes repetitions 0 to 21, workload 2 repetitions 22 to 43.
std::vector<int64_t> RisingTicks() {
  std::vector<int64_t> ticks;
  for (int r = 0; r < 2 * RepeatCount; ++r) ticks.push_back(100'000 + 1'000 * r);
  return ticks;
}

TEST(ResultsJson, BenchmarksGiveScoresAndEveryRepetitionInSeconds) {
  TemporaryFolder folder;
  testing_support::RecordingView view;
  FakeCounter counter(RisingTicks(), 1'000'000);
  RegionalFormats formats;
  // The failing candidate comes last: its fault leaves a counter read without its pair.
  Workbench w(view, {{0, "StrLen_Quick_a", ReturnAtOnce}, {1, "StrLen_Broken_Ud2", StrLen_Broken_Ud2}},
              counter, formats);
  w.FormCreate();
  const std::string file = folder.File("bench.json");
  const int status = RunWithResults(w, "bench", file, [&] {
    for (int i : {0, 1}) {
      w.SetItemIndex(i);
      w.BenchmarkButtonClick();
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  // The report lines are those of a run without --json.
  EXPECT_EQ(w.ReportRichEdit.Lines(),
            (std::vector<std::string>{"StrLen_Quick_a\t" + Digit(ReturnAtOnce) + "\t278\t388\t666",
                                      "StrLen_Broken_Ud2\tFailed\t9999\t9999\t9999"}));

  const json d = ReadJson(file);
  ExpectConforms(d);
  ExpectRunHeader(d, "bench");
  EXPECT_EQ(d["counterFrequency"], 1'000'000);
  EXPECT_EQ(d["benchStringPageOffsets"], (json{{"BenchString1", 0x008}, {"BenchString2", 0x104}}));
  ASSERT_EQ(d["results"].size(), 2u);
  const json& quick = d["results"][0];
  EXPECT_EQ(quick["index"], 0);
  EXPECT_EQ(quick["name"], "StrLen_Quick_a");
  EXPECT_EQ(quick["alignment"], Digit(ReturnAtOnce));
  EXPECT_EQ(quick["verdict"], "Timed");
  // 0.1 s x 2780 and 0.122 s x 3180 = 387.96.
  EXPECT_EQ(quick["SubBench1"], 278);
  EXPECT_EQ(quick["SubBench2"], 388);
  EXPECT_EQ(quick["Bench"], 666);
  for (int r = 0; r < RepeatCount; ++r) {
    EXPECT_DOUBLE_EQ(quick["SubBench1Times"][r].get<double>(), (100'000 + 1'000 * r) / 1e6) << r;
    EXPECT_DOUBLE_EQ(quick["SubBench2Times"][r].get<double>(), (100'000 + 1'000 * (r + RepeatCount)) / 1e6)
        << r;
  }
  json failed = d["results"][1];
  EXPECT_TRUE(
      std::regex_search(failed.value("reason", ""),
                        std::regex("^Privileged or illegal instruction at address [0-9A-F]+ \\(code at ")))
      << failed.dump();
  failed.erase("reason");
  EXPECT_EQ(failed, json({{"index", 1},
                          {"name", "StrLen_Broken_Ud2"},
                          {"alignment", Digit(StrLen_Broken_Ud2)},
                          {"verdict", "Failed"}}));
}

// The reader takes the reason of a failed entry and refuses one on an entry that did not fail.
TEST(ResultsJson, TheReaderTakesTheReasonOfAFailedEntryOnly) {
  ResultsRun run;
  run.command = "bench";
  CandidateResult failed;
  failed.name = "StrLen_Broken_Ud2";
  failed.verdict = "Failed";
  failed.reason = "Privileged or illegal instruction at address 0000000000401000";
  run.results = {failed};
  json document = ResultsDocument(run, TestMachine());
  ExpectConforms(document);
  const RunDocument read = ReadRunDocument(document.dump(), "bench.json");
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].reason, failed.reason);
  document["results"][0]["verdict"] = "Timed";
  for (const char* member : {"SubBench1", "SubBench2", "Bench"}) document["results"][0][member] = 1;
  EXPECT_THROW(ReadRunDocument(document.dump(), "bench.json"), BadDocument);

  SweepRun sweep;
  sweep.indices = {3};
  sweep.candidates.push_back({"StrLen_X", 'C', {}, true, {0, 0, "Access violation"}});
  const RunDocument swept = ReadRunDocument(SweepDocument(sweep, TestMachine()).dump(), "sweep.json");
  ASSERT_EQ(swept.sweeps.size(), 1u);
  EXPECT_EQ(swept.sweeps[0].reason, "failed at length 0, offset 0: Access violation");
}

// The checker's reach: documents that break the schema in one way each are caught.
TEST(ResultsSchema, RejectsDocumentsThatBreakIt) {
  ResultsRun run;
  run.command = "bench";
  CandidateResult timed;
  timed.name = "StrLen_RTL";
  timed.verdict = "Timed";
  timed.subBench1 = 300;
  timed.subBench2 = 900;
  timed.subBench1Times.assign(RepeatCount, 0.1);
  timed.subBench2Times.assign(RepeatCount, 0.3);
  run.results = {timed};
  const json good = ResultsDocument(run, TestMachine());
  ExpectConforms(good);

  const struct {
    const char* what;
    const char* pointer;
    json value;  // null removes the member
  } cases[] = {
      {"a timed result without its Bench", "/results/0/Bench", nullptr},
      {"21 repetitions", "/results/0/SubBench1Times", json(std::vector<double>(21, 0.1))},
      {"a two-digit alignment", "/results/0/alignment", "10"},
      {"a verdict of no kind", "/results/0/verdict", "Maybe"},
      {"a failed result with scores", "/results/0/verdict", "Failed"},
      {"an unknown command", "/command", "list"},
      {"a time without its offset", "/start", "2024-05-17T14:03:09"},
      {"a member of no kind", "/extra", 1},
      {"a score as text", "/results/0/SubBench1", "300"},
  };
  for (const auto& c : cases) {
    json bad = good;
    const json::json_pointer at(c.pointer);
    if (c.value.is_null()) {
      bad[at.parent_pointer()].erase(at.back());
    } else {
      bad[at] = c.value;
    }
    EXPECT_FALSE(SchemaViolations(ResultsSchema(), bad).empty()) << c.what;
  }
}

TEST(ResultsJson, TimesAreLocalIso8601WithTheirOffset) {
  const std::string text = Iso8601(std::chrono::system_clock::now());
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << text;
}

TEST(ResultsJson, AnUnwritableFileStopsTheRunBeforeItStartsAndAWriteReplacesTheFileWhole) {
  TemporaryFolder folder;
  testing_support::RecordingView view;
  Workbench w(view, {{0, "StrLen_Quick_a", ReturnAtOnce}});
  w.FormCreate();
  mkdir(folder.File("sub").c_str(), 0755);
  for (const std::string& bad : {folder.File("missing/run.json"), folder.File("sub"), folder.File("sub/")}) {
    bool ran = false;
    EXPECT_THROW(RunWithResults(w, "bench", bad,
                                [&] {
                                  ran = true;
                                  return 0;
                                }),
                 std::invalid_argument)
        << bad;
    EXPECT_FALSE(ran) << bad;
  }

  const std::string file = folder.File("run.json");
  SaveText(file, std::string(100'000, 'x'));  // a longer old file leaves nothing behind
  EXPECT_EQ(RunWithResults(w, "benchtest", file, [] { return 1; }), 1);
  const json d = ReadJson(file);
  ExpectConforms(d);
  EXPECT_EQ(d["command"], "benchtest");
  EXPECT_TRUE(d["results"].empty());
}

}  // namespace
}  // namespace strlenbv
