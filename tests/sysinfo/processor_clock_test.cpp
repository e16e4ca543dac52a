// The clock measurement: its arithmetic over a scripted counter, measuring once, counter failures,
// and the real clock against the rate the system reports.
#include "sysinfo/processor_clock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

// 1000 ticks per second, 10 ticks further at each read; failing from read `failAt` on.
class ScriptedCounter final : public HighResolutionCounter {
 public:
  bool QueryFrequency(int64_t& ticksPerSecond) override {
    ticksPerSecond = 1000;
    return true;
  }
  bool QueryCounter(int64_t& ticks) override {
    ++reads;
    if (reads >= failAt) return false;
    ticks = now += 10;
    return true;
  }
  int reads = 0;
  int failAt = 1 << 30;
  int64_t now = 5;
};

uint64_t g_tsc = 0;
uint64_t ScriptedTsc() {
  return g_tsc += 1'000'000;
}

TEST(ProcessorClock, MeasuresOnceOverTheQuarterSecond) {
  ScriptedCounter counter;
  ProcessorClock clock(counter, ScriptedTsc);
  // 1e6 cycles over 250 ticks of a 1000 Hz counter: 4 MHz.
  EXPECT_EQ(clock.Hz(), 4e6);
  EXPECT_TRUE(clock.Measured());
  const int reads = counter.reads;
  EXPECT_EQ(clock.Hz(), 4e6);
  EXPECT_EQ(counter.reads, reads) << "a second call waits for nothing";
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
