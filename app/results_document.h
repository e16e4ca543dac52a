// The results document: one JSON document per validation or benchmark run, made of the candidates'
// outcomes. docs/results-json.md describes it; docs/results.schema.json is its schema.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/candidate_outcome.h"
#include "sysinfo/processor_record.h"

namespace strlenbv {

class Workbench;

constexpr const char* kResultsFormat = "StrLenBV results";
constexpr int kResultsFormatVersion = 1;

// The build and the machine that a run's results belong to.
struct ResultsMachine {
  std::string toolVersion;       // ProgramVersion
  std::string compiler;          // CompilerDescription
  std::string compilerSettings;  // CompilerSettingsDescription
  TProcessorRecord processor;
  uint8_t tuningTarget = 0;
  std::string processorDescription;
  std::string vendorAndInstructionSets;
  std::string operatingSystemDescription;
};

// The running program's. The processor description measures the clock on its first call and may
// raise OsError.
ResultsMachine SystemResultsMachine();

// One entry of the document: one validation or one benchmark of one candidate.
struct CandidateResult {
  int index = 0;  // the list's index
  std::string name;
  char digit = '0';
  std::string verdict;  // "Passed" or "Failed" (validation), "Timed" or "Failed" (benchmark)
  int round = 0;        // a benchmark's round (1-based) in a run of interleaved rounds; 0 otherwise
  // Failed only: what failed it, as the terminal names it (empty when nothing said why).
  std::string reason;
  // Timed only: the scores and every repetition of each sub-benchmark in seconds.
  int64_t subBench1 = 0, subBench2 = 0;
  std::vector<double> subBench1Times, subBench2Times;
};

// A time as ISO 8601 local time with its offset from UTC: "2024-05-17T14:03:09+02:00".
std::string Iso8601(std::chrono::system_clock::time_point time);

// The entry of an outcome; repetition ticks become seconds with `ticksPerSecond`.
CandidateResult ResultOf(const CandidateOutcome& outcome, int64_t ticksPerSecond);

// A run of interleaved rounds: how many, the seed of their orders and the baseline's list index (-1
// without one).
struct RoundsSettings {
  int rounds = 0;
  uint32_t seed = 0;
  int baselineIndex = -1;
};

struct ResultsRun {
  std::string command;  // "validate", "bench" or "benchtest"
  std::chrono::system_clock::time_point start, end;
  int64_t counterFrequency = 0;
  std::vector<CandidateResult> results;  // in the order they were made
  nlohmann::ordered_json environment;    // the timing-noise checks; null when none were made
  // Only for a run of interleaved rounds: then the document has `rounds`, `seed`, `baseline` and
  // `summary`, and each entry its `round`.
  std::optional<RoundsSettings> rounds;
};

nlohmann::ordered_json ResultsDocument(const ResultsRun& run, const ResultsMachine& machine);

// Raises std::invalid_argument, before any work, when `fileName` cannot be written: its folder is
// missing or not writable, or it names a folder, a device, a FIFO or a file this process may not write.
void CheckResultsFileWritable(const std::string& fileName);

// Writes the document through a temporary file renamed over `fileName`, so that a crash never
// leaves a truncated document; raises FileError naming the file. Bytes of a text that are no UTF-8 (a
// loaded routine's name may hold any byte) are written as U+FFFD, so the write never fails on them.
void SaveResultsDocument(const std::string& fileName, const nlohmann::ordered_json& document);

// Runs `command` (a run of the workbench named `commandName`) and writes the document of the outcomes
// it made to `fileName`: checked before the command runs, written after it, whatever its status, which
// is returned. `environment`, when given, is asked after the command for the run's environment;
// `rounds`, when given, is read after the command (which may fill it in) for a run of rounds.
int RunWithResults(Workbench& workbench, const std::string& commandName, const std::string& fileName,
                   const std::function<int()>& command,
                   const std::function<nlohmann::ordered_json()>& environment = {},
                   const std::optional<RoundsSettings>* rounds = nullptr);

}  // namespace strlenbv
