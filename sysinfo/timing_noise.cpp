#include "sysinfo/timing_noise.h"

#include <algorithm>
#include <cmath>

#include "platform/processor_binding.h"
#include "platform/threads.h"
#include "platform/timing_conditions.h"

namespace strlenbv {
namespace {

// Below this share of the run, other work is not worth a warning.
constexpr double kBusyShare = 0.05;
constexpr double kStealShare = 0.01;
// Fewer ticks than this (a fifth of a second at 100 per second) are too coarse to judge a share by.
constexpr unsigned long long kMinimumTicks = 20;

const char* const kPinAdvice =
    "Run on an idle processor (--pin CPU) and keep other work off it and off its SMT sibling.";

std::string Percent(double share) {
  return std::to_string(static_cast<int>(std::lround(share * 100))) + " %";
}

}  // namespace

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
  for (int p : CoreSiblings(root, e.processor)) {
    if (p != e.processor) e.siblings.push_back(p);
  }
  e.governor = FrequencyGovernor(root, e.processor);
  e.boost = FrequencyBoost(root, e.processor);
  e.hypervisor = RunsUnderHypervisor(root);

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
    e.findings.push_back({"affinity",
                          "The process may run on " + std::to_string(e.allowed.size()) +
                              " processors and can move between them during the run.",
                          "Pin it to one with --pin CPU (or taskset -c CPU)."});
  }

  processorBefore_ = ReadProcessorTimes(sources_.root, e.processor);
  for (int s : e.siblings) siblingsBefore_.push_back(ReadProcessorTimes(sources_.root, s));
  ownBefore_ = sources_.ownCpuSeconds ? sources_.ownCpuSeconds() : 0;
}

void TimingNoiseWatch::Finish() {
  if (finished_) return;
  finished_ = true;
  TimingEnvironment& e = environment_;
  const std::string cpuName = "CPU " + std::to_string(e.processor);
  const auto after = ReadProcessorTimes(sources_.root, e.processor);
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
    const auto siblingAfter = ReadProcessorTimes(sources_.root, e.siblings[i]);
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
