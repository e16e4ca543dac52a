// The timing-noise warning of strlenbv-cli's timed commands (bench, benchtest, align-check, sweep) and
// --pin CPU, which binds the timed work to one processor.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "sysinfo/timing_noise.h"

namespace strlenbv {

// The run's environment for the --json documents; the load is taken now if the watch has not ended.
nlohmann::ordered_json TimingEnvironmentJson(TimingNoiseWatch& watch);

// Warnings on stderr, one line per finding, from `first` on.
void PrintTimingFindings(TerminalView& view, const TimingEnvironment& environment, size_t first);

}  // namespace strlenbv
