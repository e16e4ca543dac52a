// Machine-readable results: one JSON document per run of validate, bench or benchtest (--json FILE).
// docs/results-json.md describes the document; docs/results.schema.json is its schema.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "cli/candidate_selection.h"
#include "cli/commands.h"
#include "sysinfo/processor_record.h"

namespace strlenbv {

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

// One validation or one benchmark of one candidate.
struct CandidateResult {
  int index = 0;  // the list's index
  std::string name;
  char digit = '0';
  std::string verdict;  // "Passed" or "Failed" (validation), "Timed" or "Failed" (benchmark)
  // Timed only: the scores and every repetition of each sub-benchmark in seconds.
  int64_t subBench1 = 0, subBench2 = 0;
  std::vector<double> subBench1Times, subBench2Times;
};

// A time as ISO 8601 local time with its offset from UTC: "2024-05-17T14:03:09+02:00".
std::string Iso8601(std::chrono::system_clock::time_point time);

// A benchmark as the observer saw it; repetition ticks become seconds with `ticksPerSecond`.
CandidateResult BenchmarkResult(const Workbench::BenchmarkedCandidate& benchmarked, int64_t ticksPerSecond);

// The validation lines ("name<TAB>digit<TAB>Passed|Failed") from `firstLine` on; line k is the
// candidate at list index positions[k]. Lines past the end of `positions` are not results of the run.
std::vector<CandidateResult> ValidationResults(const ReportLines& report, int firstLine,
                                               const std::vector<int>& positions);

struct ResultsRun {
  std::string command;  // "validate", "bench" or "benchtest"
  std::chrono::system_clock::time_point start, end;
  int64_t counterFrequency = 0;
  std::vector<CandidateResult> results;  // in the order they were made
  nlohmann::ordered_json environment;    // the timing-noise checks; null when none were made
};

nlohmann::ordered_json ResultsDocument(const ResultsRun& run, const ResultsMachine& machine);

// Raises std::invalid_argument, before any work, when `fileName` cannot be written: its folder is
// missing or not writable, or it names a folder, a device, a FIFO or a file this process may not write.
void CheckResultsFileWritable(const std::string& fileName);

// Writes the document through a temporary file renamed over `fileName`, so that a crash never
// leaves a truncated document; raises FileError naming the file.
void SaveResultsDocument(const std::string& fileName, const nlohmann::ordered_json& document);

// Runs one command and writes its document to `fileName`. The results of a validation are its report
// lines (line k for the candidate at positions[k]); those of a benchmark come from the workbench's
// observer. The file is checked before the command runs and written after it, whatever its status.
int RunValidationWithResults(Workbench& workbench, const std::string& fileName,
                             const std::vector<int>& positions, const std::function<int()>& command);
// `noise`, when given, is finished after the command and recorded as the run's environment.
int RunBenchmarkWithResults(Workbench& workbench, const std::string& commandName, const std::string& fileName,
                            const std::function<int()>& command, TimingNoiseWatch* noise = nullptr);

// --json FILE on a subcommand.
void AddJsonOption(CLI::App& command, std::string& fileName);
// Wrap a chosen subcommand's `run` so that it writes its document to `fileName`; nothing when that
// is empty. Validation results name the candidates as `choice` chose them.
void RecordValidationResults(CommandRun& run, const std::string& fileName, const CandidateChoice& choice);
void RecordBenchmarkResults(CommandRun& run, const std::string& commandName, const std::string& fileName);

}  // namespace strlenbv
