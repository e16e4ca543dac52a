// strlenbv-cli compare on crafted documents: its lines, marks and exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/results_document.h"
#include "benchmark/sub_benchmark.h"
#include "tests/cli/results_fixture.h"

namespace strlenbv {
namespace {

using testing_support::TemporaryFolder;
using testing_support::TestMachine;

struct Outcome {
  int status;
  std::string output;  // stdout and stderr
};

// Runs the binary with arguments made by the test itself (scratch paths, fixed options).
Outcome RunCli(const std::string& arguments, const std::string& prefix = "") {
  const std::string command = prefix + "'" + STRLENBV_CLI + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  Outcome outcome{0, {}};
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) outcome.output.append(chunk, n);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// A result: a Bench score for a timed benchmark, or a verdict.
CandidateResult Result(const char* name, std::optional<int64_t> bench, const char* verdict = "Timed") {
  CandidateResult r;
  r.name = name;
  r.digit = '4';
  r.verdict = bench ? "Timed" : verdict;
  if (bench) {
    r.subBench1 = *bench / 2;
    r.subBench2 = *bench - *bench / 2;
  }
  return r;
}

// A timed result whose repetitions' exact Bench values spread evenly by ±1 % around `bench` (their
// median), with the scores of the fastest repetitions as a benchmark makes them.
CandidateResult TimedResult(const char* name, double bench) {
  CandidateResult r = Result(name, 0);
  for (int i = 0; i < RepeatCount; ++i) {
    const double factor = 1 + 0.01 * (i - (RepeatCount - 1) / 2.0) / ((RepeatCount - 1) / 2.0);
    r.subBench1Times.push_back(bench / 2 * factor / SubBench1Scale);
    r.subBench2Times.push_back(bench / 2 * factor / SubBench2Scale);
  }
  r.subBench1 = static_cast<int64_t>(std::nearbyint(r.subBench1Times[0] * SubBench1Scale));
  r.subBench2 = static_cast<int64_t>(std::nearbyint(r.subBench2Times[0] * SubBench2Scale));
  return r;
}

std::string Write(const TemporaryFolder& folder, const std::string& name, const std::string& command,
                  const std::vector<CandidateResult>& results) {
  ResultsRun run;
  run.command = command;
  run.results = results;
  const std::string file = folder.File(name);
  SaveResultsDocument(file, ResultsDocument(run, TestMachine()));
  return file;
}

std::string Compare(const std::string& before, const std::string& after, const std::string& options = "") {
  return "compare '" + before + "' '" + after + "' " + options;
}

// A change is marked only when the rank test finds it (p < 0.05) and it is beyond the threshold.
TEST(Compare, MarksSignificantChangesBeyondTheThresholdAndFailsOnSlowerOnes) {
  TemporaryFolder folder;
  const std::string before = Write(folder, "old.json", "bench",
                                   {TimedResult("StrLen_Faster_a", 1000),
                                    TimedResult("StrLen_Within_a", 1000), TimedResult("StrLen_Same_a", 1000),
                                    TimedResult("StrLen_Slower_a", 1000), TimedResult("StrLen_Gone_a", 500)});
  const std::string after = Write(folder, "new.json", "bench",
                                  {TimedResult("StrLen_Faster_a", 900), TimedResult("StrLen_Within_a", 1015),
                                   TimedResult("StrLen_Same_a", 1000), TimedResult("StrLen_Slower_a", 1030),
                                   TimedResult("StrLen_New_a", 700)});
  const Outcome outcome = RunCli(Compare(before, after));
  EXPECT_EQ(outcome.status, 1) << outcome.output;
  const std::string& out = outcome.output;
  EXPECT_NE(out.find("Function Name\tAlign\tOld Bench\tNew Bench\tChange\n"), std::string::npos) << out;
  EXPECT_NE(out.find("StrLen_Faster_a\t4\t1000\t900\t-10.0 %\tfaster (p<0.0001)\n"), std::string::npos)
      << out;
  // Significant, yet within the threshold.
  EXPECT_NE(out.find("StrLen_Within_a\t4\t1000\t1015\t+1.5 %\tno change shown (p<0.0001, within 2.0 %)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("StrLen_Same_a\t4\t1000\t1000\t+0.0 %\tno change shown (p=1)\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("StrLen_Slower_a\t4\t1000\t1030\t+3.0 %\tslower (p<0.0001)\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("StrLen_New_a\t4\t-\t700\t-\tonly in " + after + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("StrLen_Gone_a\t4\t500\t-\t-\tonly in " + before + "\n"), std::string::npos) << out;
  EXPECT_NE(
      out.find("4 compared, 1 slower and 1 faster (Mann-Whitney p < 0.05 and more than 2.0 %), 0 changed "
               "verdict, 2 in one file only"),
      std::string::npos)
      << out;

  // A wider threshold lets the slower one through; faster runs and one-sided candidates never fail.
  const Outcome wide = RunCli(Compare(before, after, "--threshold 5"));
  EXPECT_EQ(wide.status, 0) << wide.output;
  EXPECT_NE(
      wide.output.find("StrLen_Slower_a\t4\t1000\t1030\t+3.0 %\tno change shown (p<0.0001, within 5.0 %)\n"),
      std::string::npos)
      << wide.output;
}

TEST(Compare, AChangedVerdictFailsInBothKindsOfRun) {
  TemporaryFolder folder;
  const struct {
    const char* command;
    std::vector<CandidateResult> before, after;
    const char* line;
  } cases[] = {
      {"validate",
       {Result("StrLen_A_a", {}, "Passed"), Result("StrLen_B_a", {}, "Passed")},
       {Result("StrLen_A_a", {}, "Passed"), Result("StrLen_B_a", {}, "Failed")},
       "StrLen_B_a\t4\tPassed\tFailed\t-\tverdict changed\n"},
      {"bench",
       {Result("StrLen_A_a", 1000), Result("StrLen_B_a", 1000)},
       {Result("StrLen_A_a", 1000), Result("StrLen_B_a", {}, "Failed")},
       "StrLen_B_a\t4\t1000\tFailed\t-\tverdict changed\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunCli(Compare(Write(folder, "old.json", c.command, c.before),
                                           Write(folder, "new.json", c.command, c.after)));
    EXPECT_EQ(outcome.status, 1) << c.command << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.line), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("1 changed verdict"), std::string::npos) << outcome.output;
  }
  const Outcome same = RunCli(Compare(Write(folder, "old.json", "validate", cases[0].before),
                                      Write(folder, "new.json", "validate", cases[0].before)));
  EXPECT_EQ(same.status, 0) << same.output;
}

// The samples are each repetition's exact Bench, pooled over a candidate's entries; an entry written
// without times counts with its score alone, and one value on each side shows no change.
TEST(Compare, TheRepetitionsAreTheSamplesAndAScoreAloneShowsNoChange) {
  TemporaryFolder folder;
  const std::string before = Write(
      folder, "old.json", "benchtest",
      {TimedResult("StrLen_A_a", 1000), TimedResult("StrLen_A_a", 1000), TimedResult("StrLen_B_a", 800)});
  const std::string after = Write(folder, "new.json", "benchtest",
                                  {TimedResult("StrLen_A_a", 1100), TimedResult("StrLen_A_a", 1100),
                                   TimedResult("StrLen_B_a", 800), Result("StrLen_B_a", {}, "Failed")});
  const Outcome outcome = RunCli(Compare(before, after));
  EXPECT_EQ(outcome.status, 1) << outcome.output;
  EXPECT_NE(outcome.output.find("StrLen_A_a\t4\t1000\t1100\t+10.0 %\tslower (p<0.0001)\n"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("StrLen_B_a\t4\t800\tFailed\t-\tverdict changed\n"), std::string::npos)
      << outcome.output;

  const Outcome scored =
      RunCli(Compare(Write(folder, "scores-old.json", "bench", {Result("StrLen_A_a", 1000)}),
                     Write(folder, "scores-new.json", "bench", {Result("StrLen_A_a", 1100)})));
  EXPECT_EQ(scored.status, 0) << scored.output;
  EXPECT_NE(scored.output.find("StrLen_A_a\t4\t1000\t1100\t+10.0 %\tno change shown (p=1)\n"),
            std::string::npos)
      << scored.output;
}

TEST(Compare, UnreadableOrMalformedFilesExitWith2AndNameTheFile) {
  TemporaryFolder folder;
  const std::string good = Write(folder, "good.json", "bench", {Result("StrLen_A_a", 1000)});
  const std::string validation =
      Write(folder, "validation.json", "validate", {Result("StrLen_A_a", {}, "Passed")});
  const auto withText = [&](const char* name, const std::string& text) {
    const std::string file = folder.File(name);
    SaveText(file, text);
    return file;
  };
  nlohmann::json noBench = testing_support::ReadJson(good);
  noBench["results"][0].erase("Bench");
  nlohmann::json badVerdict = testing_support::ReadJson(good);
  badVerdict["results"][0]["verdict"] = "Passed";
  nlohmann::json badTime = testing_support::ReadJson(good);
  badTime["results"][0]["SubBench2Times"] = {0.1, -0.5};
  nlohmann::json badDigit = testing_support::ReadJson(good);
  badDigit["results"][0]["alignment"] = "x";
  std::string hugeNumber = testing_support::ReadJson(good).dump();
  hugeNumber.replace(hugeNumber.find("\"Bench\":1000"), 12, "\"Bench\":1e400");
  const std::string fifo = folder.File("fifo.json"), large = folder.File("large.json");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(truncate(withText("large.json", "{").c_str(), (256 << 20) + 1), 0);  // sparse
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {folder.File("missing.json"), "No such file or directory"},
      {withText("truncated.json", "{\"format\": \"StrLenBV res"), "not a JSON document"},
      {withText("other.json", "{\"format\": \"something else\"}"), "not a results document"},
      {withText("list.json", "[1, 2]"), "not a results document"},
      {withText("no-bench.json", noBench.dump()), "results[0]: \"Bench\" is missing"},
      {withText("bad-verdict.json", badVerdict.dump()), "results[0]: \"verdict\" \"Passed\" does not belong"},
      {withText("bad-time.json", badTime.dump()), "results[0]: \"SubBench2Times\"[1] is not a time"},
      {withText("bad-digit.json", badDigit.dump()), "results[0]: \"alignment\" is not one of the digits"},
      {withText("huge-number.json", hugeNumber), "a number out of range"},
      {validation, "a validation run; compare two of one kind"},
      // These used to wait for ever, run out of memory, or read a quarter of a gigabyte.
      {fifo, "Cannot open file \"" + fifo + "\". Not a regular file"},
      {"/dev/zero", "Cannot open file \"/dev/zero\". Not a regular file"},
      {large, "Cannot read file \"" + large + "\". File too large"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunCli(Compare(good, c.file), "timeout 20 ");
    EXPECT_EQ(outcome.status, 2) << c.file << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.file), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
  }
  for (const char* threshold : {"-1", "x", "1000.5", "nan", "inf"}) {
    const Outcome outcome = RunCli(Compare(good, good, std::string("--threshold ") + threshold));
    EXPECT_EQ(outcome.status, 2) << threshold;
    EXPECT_NE(outcome.output.find("--threshold"), std::string::npos) << outcome.output;
  }
}

// Through the binary, the CLI knows only the built-in candidates: a run that started anyway is cut
// short so that the test fails fast. A device or a FIFO in FILE's place stays as it is (as root, a
// link to a device node used to turn the device into a file).
TEST(JsonOption, FailsBeforeTheRunWhenTheFileCannotBeWritten) {
  TemporaryFolder folder;
  const std::string device = folder.File("null-device"), link = folder.File("device.json"),
                    fifo = folder.File("fifo.json");
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  ASSERT_EQ(symlink(device.c_str(), link.c_str()), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const struct {
    std::string file, message;
  } cases[] = {
      {"/nonexistent-folder/run.json", "the folder \"/nonexistent-folder\" does not exist"},
      {link, "Cannot create file \"" + link + "\". Not a regular file"},
      {fifo, "Cannot create file \"" + fifo + "\". Not a regular file"},
  };
  for (const auto& c : cases) {
    if (c.file == link && !haveDevice) {
      std::printf("[ SKIPPED  ] a link to a device node: mknod: %s\n", std::strerror(errno));
      continue;
    }
    const Outcome outcome = RunCli("validate 0 --json '" + c.file + "'", "timeout 10 ");
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("StrLen_RTL"), std::string::npos) << "nothing ran: " << outcome.output;
  }
  struct stat node {};
  EXPECT_TRUE(!haveDevice || (stat(device.c_str(), &node) == 0 && S_ISCHR(node.st_mode)));
  EXPECT_TRUE(lstat(fifo.c_str(), &node) == 0 && S_ISFIFO(node.st_mode));
}

}  // namespace
}  // namespace strlenbv
