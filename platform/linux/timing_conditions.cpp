#include "platform/timing_conditions.h"

#include <fstream>
#include <sstream>

namespace strlenbv {
namespace {

std::optional<std::string> ReadFirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::string CpuFolder(const std::string& root, int processor) {
  return root + "/sys/devices/system/cpu/cpu" + std::to_string(processor);
}

}  // namespace

std::vector<int> CoreSiblings(const std::string& root, int processor) {
  const auto list = ReadFirstLine(CpuFolder(root, processor) + "/topology/thread_siblings_list");
  return list ? ParseProcessorList(*list) : std::vector<int>{};
}

std::string FrequencyGovernor(const std::string& root, int processor) {
  return ReadFirstLine(CpuFolder(root, processor) + "/cpufreq/scaling_governor").value_or("");
}

std::optional<bool> FrequencyBoost(const std::string& root, int processor) {
  const std::string cpu = root + "/sys/devices/system/cpu";
  for (const std::string& path : {cpu + "/cpufreq/boost", CpuFolder(root, processor) + "/cpufreq/boost"}) {
    if (const auto value = ReadFirstLine(path)) return *value == "1";
  }
  // intel_pstate says it the other way round.
  if (const auto value = ReadFirstLine(cpu + "/intel_pstate/no_turbo")) return *value == "0";
  return std::nullopt;
}

bool RunsUnderHypervisor(const std::string& root) {
  std::ifstream file(root + "/proc/cpuinfo");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') == std::string::npos ? 0 : line.find(':') + 1));
    std::string word;
    while (words >> word) {
      if (word == "hypervisor") return true;
    }
  }
  return false;
}

std::optional<ProcessorTimes> ReadProcessorTimes(const std::string& root, int processor) {
  if (processor < 0) return std::nullopt;
  std::ifstream file(root + "/proc/stat");
  const std::string name = "cpu" + std::to_string(processor);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string label;
    fields >> label;
    if (label != name) continue;
    // user nice system idle iowait irq softirq steal; the guest times are inside user and nice.
    unsigned long long v[8] = {};
    for (auto& value : v) {
      if (!(fields >> value)) return std::nullopt;
    }
    ProcessorTimes t;
    for (unsigned long long value : v) t.total += value;
    t.busy = t.total - v[3] - v[4];
    t.steal = v[7];
    return t;
  }
  return std::nullopt;
}

}  // namespace strlenbv
