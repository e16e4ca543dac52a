// What makes timings on Linux unreliable: a frequency governor other than performance, frequency
// boost, a hypervisor, a process free to move between processors, and other work on the processor in
// use or its SMT sibling during the run (from the processors' time counters before and after). What
// the system tells of these comes from platform/timing_conditions.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/timing_conditions.h"

namespace strlenbv {

struct NoiseFinding {
  std::string check;   // "governor", "boost", "hypervisor", "affinity", "load", "sibling" or "steal"
  std::string text;    // what was found
  std::string advice;  // what to do about it
};

struct TimingEnvironment {
  int processor = -1;         // the processor the timed work started on
  std::vector<int> allowed;   // the processors the process may run on
  std::vector<int> siblings;  // the processor's SMT siblings, itself left out
  std::string governor;       // empty when the system scales no frequency
  std::optional<bool> boost;  // empty when the system does not say
  bool hypervisor = false;
  // Shares of the run's time, 0 to 1; empty before the run ended or when it was too short to tell.
  std::optional<double> otherLoad, siblingLoad, steal;
  std::vector<NoiseFinding> findings;  // those before the run first, then those of the load
};

// Where the checks read from and what they know of this process.
struct NoiseSources {
  std::string root = "/";  // the folder that holds proc/ and sys/; tests give a fake tree
  int processor = -1;
  std::vector<int> allowed;
  std::function<double()> ownCpuSeconds;  // this process's processor time so far
  long ticksPerSecond = 100;              // the unit of ProcessorTimes
};

// The sources of the running process, on the processor it runs on now.
NoiseSources ThisProcessNoiseSources();

// The checks of the system at construction; Finish adds the load of the run since then.
class TimingNoiseWatch {
 public:
  explicit TimingNoiseWatch(NoiseSources sources);
  // The first call adds the load findings; later calls keep them.
  void Finish();
  const TimingEnvironment& Environment() const { return environment_; }

 private:
  NoiseSources sources_;
  TimingEnvironment environment_;
  std::optional<ProcessorTimes> processorBefore_;
  std::vector<std::optional<ProcessorTimes>> siblingsBefore_;
  double ownBefore_ = 0;
  bool finished_ = false;
};

}  // namespace strlenbv
