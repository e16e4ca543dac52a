// The sweep's JSON document against its schema, from a crafted run and from strlenbv-cli itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/sweep_json.h"
#include "platform/threads.h"
#include "tests/cli/results_fixture.h"
#include "tests/cli/schema_check.h"

namespace strlenbv {
namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::SchemaViolations;
using testing_support::TemporaryFolder;

const json& SweepSchema() {
  static const json schema = ReadJson(STRLENBV_SWEEP_SCHEMA);
  return schema;
}

void ExpectConforms(const json& document) {
  const std::vector<std::string> violations = SchemaViolations(SweepSchema(), document);
  EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

TEST(SweepJson, ACraftedRunWithASweptAndAFailedCandidateConforms) {
  SweepRun run;
  run.settings.lengthLast = 1;
  run.settings.offsetLast = 1;
  run.indices = {0, 7};
  run.candidates.push_back({"StrLen_RTL", '0', {{0, 0, 1.5}, {0, 1, 1.25}, {1, 0, 2}, {1, 1, 2}}, false, {}});
  run.candidates.push_back({"StrLen_X", 'C', {{0, 0, 3}}, true, {0, 1, "Access violation"}});
  const json d = json::parse(SweepDocument(run, testing_support::TestMachine()).dump());
  ExpectConforms(d);
  EXPECT_EQ(d["candidates"][0]["points"][1], json::parse("[0, 1, 1.25]"));
  EXPECT_EQ(d["candidates"][1]["verdict"], "Failed");
  EXPECT_EQ(d["candidates"][1]["failure"]["offset"], 1);
  EXPECT_EQ(d["candidates"][1]["index"], 7);
  EXPECT_FALSE(d.contains("results"));

  // The checker sees a broken document: a point of two numbers.
  json broken = d;
  broken["candidates"][0]["points"][0] = json::parse("[0, 0]");
  EXPECT_FALSE(SchemaViolations(SweepSchema(), broken).empty());
}

// The head of the document is the results document's: the copied definitions must not drift apart.
TEST(SweepJson, TheSchemaSharesTheResultsSchemasHead) {
  const json& results = testing_support::ResultsSchema();
  for (const char* member : {"tool", "machine", "counterFrequency", "start", "end", "environment"})
    EXPECT_EQ(SweepSchema()["properties"][member], results["properties"][member]) << member;
  for (const char* def : {"time", "byte", "word", "processorRecord", "candidate", "environment", "share"})
    EXPECT_EQ(SweepSchema()["$defs"][def], results["$defs"][def]) << def;
}

TEST(SweepJson, TheCommandsDocumentConformsAndHoldsEveryPoint) {
  TemporaryFolder folder;
  const std::string file = folder.File("sweep.json");
  const std::string command = std::string(STRLENBV_CLI) + " sweep --lengths 0-8:4 --offsets 2-3 --calls 10 " +
                              "--repetitions 2 --json " + file + " StrLen_RTL 5 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const json d = ReadJson(file);
  ExpectConforms(d);
  ASSERT_EQ(d["candidates"].size(), 2u);
  EXPECT_EQ(d["candidates"][1]["index"], 5);
  const json& points = d["candidates"][0]["points"];
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[5][0], 8);
  EXPECT_EQ(points[5][1], 3);
  EXPECT_GT(points[5][2].get<double>(), 0);
  EXPECT_EQ(d["settings"]["lengths"]["step"], 4);
  EXPECT_TRUE(d["environment"]["findings"].is_array());
}

// A benchmark through the command records its environment in the results document too.
TEST(SweepJson, ABenchmarksResultsDocumentRecordsTheTimingEnvironment) {
  TemporaryFolder folder;
  const std::string file = folder.File("bench.json");
  const int cpu = AllowedProcessors().front();
  const std::string command = std::string(STRLENBV_CLI) + " --pin " + std::to_string(cpu) + " --candidate " +
                              STRLENBV_USERCAND_ROUTINES +
                              ":usercand_quick=StrLen_Quick bench StrLen_Quick --json " + file +
                              " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const json d = ReadJson(file);
  const std::vector<std::string> violations = SchemaViolations(testing_support::ResultsSchema(), d);
  EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
  EXPECT_EQ(d["environment"]["allowedProcessors"], json::array({cpu}));
  EXPECT_EQ(d["environment"]["processor"], cpu);
}

}  // namespace
}  // namespace strlenbv
