// --rounds, --seed and --baseline of bench and benchtest: interleaved rounds in a seeded random order,
// the median of each candidate's rounds with its interval, and paired ratios to a baseline.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/results_document.h"
#include "cli/commands.h"

namespace strlenbv {

constexpr int kMinRounds = 1;
constexpr int kMaxRounds = 1000;
// The rounds of a --baseline given without --rounds.
constexpr int kBaselineRounds = 10;

struct RoundsOptions {
  int rounds = 0;  // 0: not given
  std::optional<uint32_t> seed;
  std::string baseline;  // index or display name; empty: none

  // Rounds are run when --rounds or --baseline was given; --seed alone asks for them too.
  bool Active() const { return rounds > 0 || seed || !baseline.empty(); }
  int Rounds() const { return rounds > 0 ? rounds : kBaselineRounds; }
};

// The ranked panel under its column captions, then the two spreads (bench_command.cpp).
void PrintRanking(const Workbench& w);

// Adds the three options to `command`; their values are checked as they are parsed.
std::shared_ptr<RoundsOptions> AddRoundsOptions(CLI::App& command);

// Benchmarks the rows at `positions` (repeats dropped, the baseline added when it is not among them)
// in rounds, prints the lines as they are made, the ranked panel and the spreads as without rounds,
// then the rounds' medians and the ratios. Fills `settings` before the first benchmark. Raises
// std::invalid_argument naming --baseline when it names no row.
int BenchInRounds(CliContext& context, const std::vector<int>& positions, const RoundsOptions& options,
                  std::optional<RoundsSettings>& settings);

}  // namespace strlenbv
