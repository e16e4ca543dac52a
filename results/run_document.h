// The one reader of the tool's JSON documents: a run's results (validate, bench, benchtest) and a
// sweep. Every size the document implies is checked against the document itself and against fixed
// limits before anything is made from it, so that what is read stays proportional to the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/sweep.h"

namespace strlenbv {

constexpr const char* kResultsDocumentFormat = "StrLenBV results";
constexpr const char* kSweepDocumentFormat = "StrLenBV sweep";
constexpr int kReadDocumentVersion = 1;

// The reader's limits, far above what any run writes.
constexpr uint64_t kMaxDocumentBytes = 256ull << 20;  // a benchtest of 133 candidates writes about 1 MiB
constexpr int kMaxDocumentDepth = 16;                 // the documents nest 5 levels deep
constexpr size_t kMaxDocumentText = 65536;            // bytes of any one string
constexpr size_t kMaxDocumentName = 1024;             // bytes of a candidate's name
constexpr int64_t kMaxDocumentRounds = 100000;
constexpr int64_t kMaxDocumentRepetitions = 100000;
constexpr int64_t kMaxDocumentCalls = INT32_MAX;
constexpr int64_t kMaxSweepGridPoints = int64_t{1} << 22;

// A document that is not one of the tool's or that breaks a limit; the text names the source and
// the member ("\"old.json\": results[3]: \"SubBench1Times\" ...").
class BadDocument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DocumentMachine {
  std::string toolVersion, compiler, compilerSettings;
  std::string processorDescription, vendorAndInstructionSets, tuningTargetName, operatingSystemDescription;
};

// One entry of `results`: one validation or one benchmark of one candidate.
struct DocumentEntry {
  std::string name;
  char digit = '0';
  std::string verdict;  // "Passed"/"Failed" (validate), "Timed"/"Failed" (bench, benchtest)
  int round = 0;        // 1-based in a document with rounds, else 0
  std::string reason;   // Failed only: what failed it; empty when the document does not say
  // Timed only: the scores and each repetition's seconds (empty in documents written without them).
  int64_t subBench1 = 0, subBench2 = 0, bench = 0;
  std::vector<double> subBench1Times, subBench2Times;
};

// One row of `summary` (documents with rounds): a candidate's exact Bench of each round.
struct DocumentSummaryRow {
  std::string name;
  char digit = '0';
  std::string verdict;
  std::vector<double> roundBench;
};

// One candidate of a sweep, with what a sweep over rounds adds, parallel to its points.
struct DocumentSweep {
  CandidateSweep sweep;
  std::string reason;  // Failed only: what failed it; empty when the document does not say
  std::vector<std::array<double, 2>> intervals;  // [low, high] ns per call; empty when absent
  std::vector<std::vector<double>> roundTimes;   // ns per call of each round; empty when absent
  std::vector<std::array<double, 3>> ratios;     // [median, low, high] to the baseline; empty when absent
};

struct RunDocument {
  std::string source;   // the file it was read from
  std::string command;  // "validate", "bench", "benchtest" or "sweep"
  std::string start, end;
  DocumentMachine machine;
  std::vector<std::string> noise;  // the timing-noise findings: text and advice
  int rounds = 0;                  // 0: measured without rounds
  std::optional<uint64_t> seed;
  std::string baseline;                                      // empty when none was given
  std::optional<std::array<int64_t, 2>> benchStringOffsets;  // where the workload strings lay in their page
  // Results documents.
  std::vector<DocumentEntry> entries;
  std::vector<DocumentSummaryRow> summary;
  // Sweep documents.
  SweepSettings sweepSettings;
  std::vector<DocumentSweep> sweeps;
  std::optional<DocumentSweep> loadLimit;  // the load limit kernel's sweep, where the document has one
  std::string loadLimitWidth;              // its loads, as written
  std::optional<DocumentSweep> floor;      // the harness floor kernel's sweep, where the document has one

  bool IsSweep() const { return command == "sweep"; }
  bool IsBenchmark() const { return command == "bench" || command == "benchtest"; }
  // "benchmark" for bench and benchtest (they compare with each other), else the command.
  std::string Kind() const { return IsBenchmark() ? "benchmark" : command; }
};

// Raises BadDocument naming `source` and what is wrong.
RunDocument ReadRunDocument(std::string_view text, const std::string& source);

}  // namespace strlenbv
