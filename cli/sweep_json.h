// The sweep's JSON document (--json on sweep); docs/sweep-json.md describes it and
// docs/sweep.schema.json is its schema. Its head is the results document's.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/results_document.h"
#include "benchmark/sweep.h"

namespace strlenbv {

constexpr const char* kSweepFormat = "StrLenBV sweep";
constexpr int kSweepFormatVersion = 1;

struct SweepRun {
  std::chrono::system_clock::time_point start, end;
  int64_t counterFrequency = 0;
  SweepSettings settings;
  std::vector<int> indices;                 // the list index of each candidate
  std::vector<CandidateSweep> candidates;   // with each point's ratio set when there is a baseline
  int baseline = -1;                        // the baseline's place in `candidates`; -1 for none
  std::optional<CandidateSweep> loadLimit;  // the load limit kernel's sweep, when it was swept
  std::string loadLimitWidth;               // its loads: "AVX (32 bytes)"
  std::optional<CandidateSweep> floor;      // the harness floor kernel's sweep, when it was swept
  nlohmann::ordered_json environment;       // the timing-noise findings; null when none were taken
};

nlohmann::ordered_json SweepDocument(const SweepRun& run, const ResultsMachine& machine);

}  // namespace strlenbv
