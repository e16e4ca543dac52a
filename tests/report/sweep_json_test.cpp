// The sweep's JSON document against its schema, from a crafted run and from strlenbv-cli itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "app/text_file.h"
#include "benchmark/sweep_analysis.h"
#include "cli/sweep_json.h"
#include "platform/threads.h"
#include "results/run_document.h"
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
  EXPECT_EQ(d["candidates"][1]["reason"], "failed at length 0, offset 1: Access violation");
  EXPECT_FALSE(d["candidates"][0].contains("reason"));
  EXPECT_EQ(d["candidates"][1]["index"], 7);
  EXPECT_FALSE(d.contains("results"));
  // Points without rounds (as a document of one value per point is read) write no intervals.
  EXPECT_FALSE(d["candidates"][0].contains("intervals"));

  // The checker sees a broken document: a point of two numbers.
  json broken = d;
  broken["candidates"][0]["points"][0] = json::parse("[0, 0]");
  EXPECT_FALSE(SchemaViolations(SweepSchema(), broken).empty());
}

TEST(SweepJson, RoundsRatiosAndANameOutsideUtf8Conform) {
  SweepRun run;
  run.settings.lengthLast = 0;
  run.settings.offsetLast = 1;
  run.settings.rounds = 3;
  run.settings.seed = 4294967295u;
  run.indices = {3, 4};
  const auto point = [](int offset, std::vector<double> rounds) {
    SweepPoint p{0, offset, Median(rounds)};
    const Estimate e = MedianEstimate(rounds);
    p.low = e.low, p.high = e.high;
    p.roundTimes = std::move(rounds);
    return p;
  };
  run.candidates.push_back({"Base", '0', {point(0, {2, 2, 2}), point(1, {0, 0, 0})}, false, {}});
  run.candidates.push_back(
      {"Mine\xFF\xE2\x80\xAE", '4', {point(0, {1, 3, 1}), point(1, {1, 1, 1})}, false, {}});
  run.baseline = 0;
  SetRatios(run.candidates[1], run.candidates[0]);
  const json d = json::parse(SweepDocument(run, testing_support::TestMachine()).dump());
  ExpectConforms(d);
  EXPECT_EQ(d["settings"]["baseline"], "Base");
  EXPECT_EQ(d["settings"]["seed"], 4294967295u);
  const json& mine = d["candidates"][1];
  EXPECT_EQ(mine["name"], "Mine\\xFF\xE2\x80\xAE");
  EXPECT_EQ(mine["roundTimes"][0], json::parse("[1, 3, 1]"));
  EXPECT_EQ(mine["intervals"][0], json::parse("[1, 3]"));
  EXPECT_EQ(mine["ratios"][0], json::parse("[0.5, 0.5, 1.5]"));
  EXPECT_TRUE(mine["ratios"][1].is_null()) << "a ratio to a time of 0 is no number";
  EXPECT_EQ(mine["ratioSummary"]["median"], 0.5);
  EXPECT_EQ(mine["ratioSummary"]["noDifference"], 1);
  EXPECT_FALSE(d["candidates"][0].contains("ratios"));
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

// The load limit and the harness floor are swept with the candidates: the document keeps each apart,
// whole and conforming, the lines give each candidate's ratio to the limit and the floor's figure, the
// chart draws the floor, and the report reads both back.
TEST(SweepJson, TheLoadLimitAndTheFloorAreKeptApartAndReadBack) {
  TemporaryFolder folder;
  const std::string file = folder.File("sweep.json"), lines = folder.File("lines"),
                    page = folder.File("r.html"), chart = folder.File("c.svg");
  const std::string command = std::string(STRLENBV_CLI) +
                              " sweep --lengths 0-64:64 --offsets 0-1 --calls 10 " +
                              "--rounds 2 --load-limit --floor --json " + file + " --svg " + chart +
                              " StrLen_RTL >" + lines + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const json d = ReadJson(file);
  ExpectConforms(d);
  ASSERT_EQ(d["candidates"].size(), 1u);
  const json& limit = d["loadLimit"];
  EXPECT_EQ(limit["name"], "load limit");
  EXPECT_FALSE(limit.contains("index"));
  EXPECT_EQ(limit["points"].size(), 4u);
  EXPECT_FALSE(limit["width"].get<std::string>().empty());
  EXPECT_EQ(d["floor"]["name"], "harness floor");
  EXPECT_EQ(d["floor"]["points"].size(), 4u);
  const std::string text = LoadText(lines);
  EXPECT_TRUE(std::regex_search(text, std::regex("\nload limit\t64\t1\t[0-9.]+\t")));
  EXPECT_TRUE(std::regex_search(
      text, std::regex("StrLen_RTL  to the load limit \\(.*\\): 64: [0-9]+\\.[0-9]{2}×\\n")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\nharness floor\t0\t0\t[0-9.]+\t"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\nharness floor  [0-9]+\\.[0-9]{3} ns per call"))) << text;
  EXPECT_NE(LoadText(chart).find("harness floor (a routine that returns at once)"), std::string::npos);

  const RunDocument read = ReadRunDocument(LoadText(file), file);
  ASSERT_TRUE(read.loadLimit.has_value());
  ASSERT_TRUE(read.floor.has_value());
  EXPECT_EQ(read.sweeps.size(), 1u);
  EXPECT_EQ(read.loadLimit->sweep.points.size(), 4u);
  EXPECT_EQ(read.floor->sweep.points.size(), 4u);
  const std::string report =
      std::string(STRLENBV_CLI) + " report " + file + " --html " + page + " 2>/dev/null";
  ASSERT_EQ(std::system(report.c_str()), 0);
  const std::string html = LoadText(page);
  EXPECT_TRUE(std::regex_search(html, std::regex("Against the load limit")));
  EXPECT_TRUE(std::regex_search(html, std::regex("<td>StrLen_RTL</td><td>[0-9]+\\.[0-9]{2}×</td>")))
      << "a ratio at 64 bytes";
  EXPECT_TRUE(std::regex_search(html, std::regex("Harness floor: [0-9]+\\.[0-9]{3} ns per call")));
  EXPECT_NE(html.find("harness floor (a routine that returns at once)"), std::string::npos);

  // A load limit or a floor whose points do not fill the grid is no valid document.
  for (const char* kernel : {"loadLimit", "floor"}) {
    json broken = d;
    broken[kernel]["points"].erase(0);
    EXPECT_THROW(ReadRunDocument(broken.dump(), "broken.json"), BadDocument) << kernel;
  }
}

// One routine under two names, swept in rounds against one of them: the lines, the summary and
// the document agree with each other and with the round times the document keeps.
TEST(SweepJson, ARoundsSweepWithABaselinePairsEachRoundsTimes) {
  TemporaryFolder folder;
  const std::string file = folder.File("sweep.json"), out = folder.File("out.txt");
  const std::string command = std::string(STRLENBV_CLI) + " --candidate " + STRLENBV_USERCAND_ROUTINES +
                              ":usercand_strlen=Quick_A --candidate " + STRLENBV_USERCAND_ROUTINES +
                              ":usercand_strlen=Quick_B sweep --lengths 0-64:32 --offsets 0-1 --calls 50 " +
                              "--rounds 7 --seed 42 --baseline Quick_B --json " + file + " Quick_A >" + out +
                              " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const json d = ReadJson(file);
  ExpectConforms(d);
  EXPECT_EQ(d["settings"]["rounds"], 7);
  EXPECT_EQ(d["settings"]["seed"], 42);
  EXPECT_EQ(d["settings"]["baseline"], "Quick_B");
  ASSERT_EQ(d["candidates"].size(), 2u);
  const json& a = d["candidates"][0];
  const json& b = d["candidates"][1];
  EXPECT_EQ(b["name"], "Quick_B") << "the baseline is swept too, after the candidates";
  EXPECT_FALSE(b.contains("ratios"));
  ASSERT_EQ(a["ratios"].size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    const std::vector<double> ta = a["roundTimes"][i], tb = b["roundTimes"][i];
    ASSERT_EQ(ta.size(), 7u);
    EXPECT_DOUBLE_EQ(a["points"][i][2].get<double>(), Median(ta));
    const Estimate ratio = RatioEstimate(ta, tb);
    EXPECT_DOUBLE_EQ(a["ratios"][i][0].get<double>(), ratio.value) << i;
    EXPECT_DOUBLE_EQ(a["ratios"][i][1].get<double>(), ratio.low) << i;
  }
  const json& summary = a["ratioSummary"];
  EXPECT_EQ(summary["faster"].get<int>() + summary["slower"].get<int>() + summary["noDifference"].get<int>(),
            6);

  const std::string lines = LoadText(out);
  const std::regex pointLine(
      "Quick_A\t(0|32|64)\t[01]\t[0-9]+\\.[0-9]{3}\t±[0-9]+\\.[0-9] %\t"
      "[0-9]+\\.[0-9]{3}× \\[[0-9.]+, [0-9.]+\\]\n");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(lines.begin(), lines.end(), pointLine), std::sregex_iterator()), 6)
      << lines;
  const std::string verdict = summary["verdict"];
  const std::string against = verdict == "no difference shown" ? " against " : " than ";
  EXPECT_NE(lines.find("\nQuick_A  " + RatioText({summary["median"], summary["low"], summary["high"]}) + " " +
                       verdict + against + "Quick_B; points: "),
            std::string::npos)
      << lines;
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
