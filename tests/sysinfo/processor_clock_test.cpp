// The clock measurement: its arithmetic over a scripted counter, measuring once, counter failures,
// intervals stretched by a stopped process, and the real clock against the rate the system reports.
#include "sysinfo/processor_clock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <vector>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

// 1000 ticks per second, 10 ticks further at each read, `jump` ticks more at each read listed in
// `jumpsAt` (a process stopped there); failing from read `failAt` on.
class ScriptedCounter final : public HighResolutionCounter {
 public:
  bool QueryFrequency(int64_t& ticksPerSecond) override {
    ticksPerSecond = frequency;
    return true;
  }
  bool QueryCounter(int64_t& ticks) override {
    ++reads;
    if (reads >= failAt) return false;
    now += step;
    if (std::find(jumpsAt.begin(), jumpsAt.end(), reads) != jumpsAt.end()) now += jump;
    ticks = now;
    return true;
  }
  int64_t frequency = 1000;
  int64_t step = 10;
  std::vector<int> jumpsAt;
  int64_t jump = 10'000;
  int reads = 0;
  int failAt = 1 << 30;
  int64_t now = 5;
};

uint64_t g_tsc = 0;
uint64_t g_tscStep = 1'000'000;
uint64_t ScriptedTsc() {
  return g_tsc += g_tscStep;
}

// The reads of one measured quarter second at 1000 Hz and 10 ticks a read, after the 50 reads of
// the settling wait and before the next attempt's.
constexpr int kSettleReads = 51;
constexpr int kQuarterReads = 26;

TEST(ProcessorClock, MeasuresOnceOverTheQuarterSecond) {
  ScriptedCounter counter;
  ProcessorClock clock(counter, ScriptedTsc);
  // 1e6 cycles over 250 ticks of a 1000 Hz counter: 4 MHz.
  EXPECT_EQ(clock.Hz(), 4e6);
  EXPECT_TRUE(clock.Measured());
  EXPECT_EQ(counter.reads, kSettleReads + kQuarterReads);
  EXPECT_EQ(clock.Hz(), 4e6);
  EXPECT_EQ(counter.reads, kSettleReads + kQuarterReads) << "a second call waits for nothing";
}

TEST(ProcessorClock, CounterFailureRaisesAndLeavesItUnmeasured) {
  ScriptedCounter counter;
  counter.failAt = 60;  // inside the measured quarter second
  ProcessorClock clock(counter, ScriptedTsc);
  EXPECT_THROW(clock.Hz(), OsError);
  EXPECT_FALSE(clock.Measured());
  counter.failAt = 1 << 30;
  EXPECT_EQ(clock.Hz(), 4e6);
}

// A 40 GHz time-stamp counter over a 1 GHz counter: cycles times frequency is 1e19 over a quarter
// second, past 64 bits; this used to print a negative rate.
TEST(ProcessorClock, CyclesTimesFrequencyBeyond64BitsIsNoOverflow) {
  ScriptedCounter counter;
  counter.frequency = 1'000'000'000;
  counter.step = 10'000'000;
  g_tscStep = 10'000'000'000;
  ProcessorClock clock(counter, ScriptedTsc);
  const double hz = clock.Hz();
  g_tscStep = 1'000'000;
  EXPECT_DOUBLE_EQ(hz, 40e9);
}

// A process stopped for ten seconds inside the quarter second: the interval is measured again.
TEST(ProcessorClock, AnIntervalFarPastTheQuarterSecondIsMeasuredAgain) {
  ScriptedCounter counter;
  counter.jumpsAt = {kSettleReads + 10};  // the first attempt's tenth read
  ProcessorClock clock(counter, ScriptedTsc);
  EXPECT_EQ(clock.Hz(), 4e6);
  EXPECT_EQ(counter.reads, kSettleReads + 10 + kQuarterReads);
}

TEST(ProcessorClock, EveryIntervalTooLongRaisesAndLeavesItUnmeasured) {
  ScriptedCounter counter;
  // Each attempt ends at its second read, the one that jumps.
  for (int attempt = 0; attempt < ProcessorClock::kMeasureAttempts; ++attempt) {
    counter.jumpsAt.push_back(kSettleReads + 2 * attempt + 2);
  }
  ProcessorClock clock(counter, ScriptedTsc);
  EXPECT_THROW(clock.Hz(), std::runtime_error);
  EXPECT_FALSE(clock.Measured());
  counter.jumpsAt.clear();
  EXPECT_EQ(clock.Hz(), 4e6);
}

// The nominal rate in MHz as /proc/cpuinfo gives it: the "@ 2.60GHz" of the model name, or the
// "cpu MHz" field where the processor has no frequency scaling (a virtual machine); 0 otherwise.
double NominalMegahertz() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  double reported = 0;
  const std::regex modelRate(R"(^model name\s*:.*@\s*([0-9.]+)\s*GHz)");
  const std::regex cpuMhz(R"(^cpu MHz\s*:\s*([0-9.]+))");
  std::smatch m;
  while (std::getline(cpuinfo, line)) {
    if (std::regex_search(line, m, modelRate)) return std::stod(m[1]) * 1000;
    if (reported == 0 && std::regex_search(line, m, cpuMhz)) reported = std::stod(m[1]);
  }
  struct stat scaling {};
  return stat("/sys/devices/system/cpu/cpu0/cpufreq", &scaling) == 0 ? 0 : reported;
}

TEST(ProcessorClock, RealClockIsNearTheNominalRate) {
  const double hz = ProcessorClockHz();
  EXPECT_EQ(ProcessorClockHz(), hz);
  const double nominal = NominalMegahertz();
  if (nominal == 0) GTEST_SKIP() << "the system reports no nominal rate";
  EXPECT_NEAR(hz / 1e6, nominal, nominal * 0.1);
}

}  // namespace
}  // namespace strlenbv
