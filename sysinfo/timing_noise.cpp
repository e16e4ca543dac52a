#include "sysinfo/timing_noise.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/processor_binding.h"
#include "platform/threads.h"

namespace strlenbv {
namespace {

// Below this share of the run, other work is not worth a warning.
constexpr double kBusyShare = 0.05;
constexpr double kStealShare = 0.01;
// Fewer ticks than this (a fifth of a second at 100 per second) are too coarse to judge a share by.
constexpr unsigned long long kMinimumTicks = 20;

const char* const kPinAdvice =
    "Run on an idle processor (--pin CPU) and keep other work off it and off its SMT sibling.";

std::optional<std::string> ReadFirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::string Percent(double share) {
  return std::to_string(static_cast<int>(std::lround(share * 100))) + " %";
}

std::string CpuFolder(const std::string& root, int processor) {
  return root + "/sys/devices/system/cpu/cpu" + std::to_string(processor);
}

std::optional<bool> ReadBoost(const std::string& root, int processor) {
  const std::string cpu = root + "/sys/devices/system/cpu";
  for (const std::string& path : {cpu + "/cpufreq/boost", CpuFolder(root, processor) + "/cpufreq/boost"}) {
    if (const auto value = ReadFirstLine(path)) return *value == "1";
  }
  // intel_pstate says it the other way round.
  if (const auto value = ReadFirstLine(cpu + "/intel_pstate/no_turbo")) return *value == "0";
  return std::nullopt;
}

bool ReadHypervisorFlag(const std::string& root) {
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

}  // namespace

std::vector<int> ParseProcessorList(const std::string& text) {
  std::vector<int> out;
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    int first = 0, last = 0;
    char dash = 0;
    std::istringstream range(part);
    if (!(range >> first)) continue;
    if (range >> dash >> last && dash == '-') {
      for (int p = first; p <= last && p - first < 65536; ++p) out.push_back(p);
    } else {
      out.push_back(first);
    }
  }
  return out;
}

NoiseSources ThisProcessNoiseSources() {
  NoiseSources s;
  s.processor = CurrentProcessor();
  try {
    s.allowed = AllowedProcessors();
  } catch (const std::exception&) {
    // Unknown affinity: no affinity finding.
  }
  s.ownCpuSeconds = ProcessCpuSeconds;
  s.ticksPerSecond = ClockTicksPerSecond();
  return s;
}

TimingNoiseWatch::TimingNoiseWatch(NoiseSources sources) : sources_(std::move(sources)) {
  TimingEnvironment& e = environment_;
  const std::string& root = sources_.root;
  e.processor = sources_.processor;
  e.allowed = sources_.allowed;
  const std::string cpu = CpuFolder(root, e.processor);
  if (const auto list = ReadFirstLine(cpu + "/topology/thread_siblings_list")) {
    for (int p : ParseProcessorList(*list)) {
      if (p != e.processor) e.siblings.push_back(p);
    }
  }
  e.governor = ReadFirstLine(cpu + "/cpufreq/scaling_governor").value_or("");
  e.boost = ReadBoost(root, e.processor);
  e.hypervisor = ReadHypervisorFlag(root);

  const std::string cpuName = "CPU " + std::to_string(e.processor);
  if (!e.governor.empty() && e.governor != "performance") {
    e.findings.push_back({"governor", cpuName + " runs under the frequency governor \"" + e.governor + "\".",
                          "Set it to performance (cpupower frequency-set -g performance, as root)."});
  }
  if (e.boost.value_or(false)) {
    e.findings.push_back(
        {"boost", "Frequency boost is on, so the clock follows temperature and load.",
         "Turn it off for the run (echo 0 > /sys/devices/system/cpu/cpufreq/boost, or echo 1 > "
         "/sys/devices/system/cpu/intel_pstate/no_turbo, as root)."});
  }
  if (e.hypervisor) {
    e.findings.push_back(
        {"hypervisor", "The system runs under a hypervisor, which shares the processor with other guests.",
         "Repeat the run and compare the run-to-run spread before trusting small differences."});
  }
  if (e.allowed.size() > 1) {
    e.findings.push_back(
        {"affinity",
         "The process may run on " + std::to_string(e.allowed.size()) +
             " processors and can move between them during the run.",
#ifdef _WIN32
         "Pin it to one with --pin CPU (or start it from a console with start /affinity MASK)."});
#else
         "Pin it to one with --pin CPU (or taskset -c CPU)."});
#endif
  }

  processorBefore_ = ReadTimes(e.processor);
  for (int s : e.siblings) siblingsBefore_.push_back(ReadTimes(s));
  ownBefore_ = sources_.ownCpuSeconds ? sources_.ownCpuSeconds() : 0;
}

std::optional<TimingNoiseWatch::CpuTimes> TimingNoiseWatch::ReadTimes(int processor) const {
  if (processor < 0) return std::nullopt;
  std::ifstream file(sources_.root + "/proc/stat");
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
    CpuTimes t;
    for (unsigned long long value : v) t.total += value;
    t.busy = t.total - v[3] - v[4];
    t.steal = v[7];
    return t;
  }
  return std::nullopt;
}

void TimingNoiseWatch::Finish() {
  if (finished_) return;
  finished_ = true;
  TimingEnvironment& e = environment_;
  const std::string cpuName = "CPU " + std::to_string(e.processor);
  const auto after = ReadTimes(e.processor);
  if (processorBefore_ && after && after->total >= processorBefore_->total + kMinimumTicks) {
    const double total = static_cast<double>(after->total - processorBefore_->total);
    const double own = ((sources_.ownCpuSeconds ? sources_.ownCpuSeconds() : 0) - ownBefore_) *
                       static_cast<double>(sources_.ticksPerSecond);
    // Steal is the hypervisor's, not another task's: it is told apart.
    const double steal = static_cast<double>(after->steal - processorBefore_->steal);
    const double busy = static_cast<double>(after->busy - processorBefore_->busy) - steal;
    e.otherLoad = std::clamp((busy - own) / total, 0.0, 1.0);
    e.steal = std::clamp(steal / total, 0.0, 1.0);
    if (*e.otherLoad > kBusyShare) {
      e.findings.push_back(
          {"load", "Other tasks used about " + Percent(*e.otherLoad) + " of " + cpuName + " during the run.",
           kPinAdvice});
    }
    if (*e.steal > kStealShare) {
      e.findings.push_back({"steal",
                            "The hypervisor held back " + Percent(*e.steal) + " of " + cpuName +
                                "'s time during the run (steal).",
                            "Run when the host is quieter, and repeat the run to see how far results move."});
    }
  }
  for (size_t i = 0; i < e.siblings.size(); ++i) {
    const auto siblingAfter = ReadTimes(e.siblings[i]);
    const auto& before = siblingsBefore_[i];
    if (!before || !siblingAfter || siblingAfter->total < before->total + kMinimumTicks) continue;
    const double share = static_cast<double>(siblingAfter->busy - before->busy) /
                         static_cast<double>(siblingAfter->total - before->total);
    e.siblingLoad = std::max(e.siblingLoad.value_or(0.0), share);
    if (share > kBusyShare) {
      e.findings.push_back({"sibling",
                            "The SMT sibling CPU " + std::to_string(e.siblings[i]) + " of " + cpuName +
                                " was " + Percent(share) + " busy during the run; the two share one core.",
                            kPinAdvice});
    }
  }
}

}  // namespace strlenbv
