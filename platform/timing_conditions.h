// What the system tells of the conditions timings run under: a processor's frequency governor and
// boost, its SMT siblings, a hypervisor, and a processor's time counters. Each is read from the tree
// under `root`, the folder that holds the system's proc/ and sys/ ("/"; tests give a fake tree), and
// is empty where the system does not say. Windows says none of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace strlenbv {

// A processor's time since the system started, in the system's ticks (ClockTicksPerSecond).
struct ProcessorTimes {
  unsigned long long busy = 0;   // neither idle nor waiting for input or output
  unsigned long long total = 0;  // everything, steal included
  unsigned long long steal = 0;  // taken by the hypervisor for other guests
};

// The processors that share a core with `processor`, itself included, as the system lists them.
std::vector<int> CoreSiblings(const std::string& root, int processor);
// The frequency governor of `processor`; empty when the system scales no frequency.
std::string FrequencyGovernor(const std::string& root, int processor);
// Whether frequency boost is on; empty when the system does not say.
std::optional<bool> FrequencyBoost(const std::string& root, int processor);
bool RunsUnderHypervisor(const std::string& root);
// Empty for a processor the system does not count (or a negative one).
std::optional<ProcessorTimes> ReadProcessorTimes(const std::string& root, int processor);

// "0-3,8" as 0, 1, 2, 3, 8; what does not parse is left out.
std::vector<int> ParseProcessorList(const std::string& text);

}  // namespace strlenbv
