// The timing-noise checks against fake /proc and /sys trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "sysinfo/timing_noise.h"
#include "tests/cli/results_fixture.h"

namespace strlenbv {
namespace {

namespace fs = std::filesystem;

// A system tree in a scratch folder: each file written whole.
class FakeSystem {
 public:
  void Write(const std::string& path, const std::string& text) {
    const fs::path file = fs::path(folder_.File("")) / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // /proc/stat with the given processors' user, idle and steal ticks.
  void Stat(const std::map<int, std::array<int, 3>>& cpus) {
    std::string text = "cpu  1 2 3 4 5 6 7 8 0 0\n";
    for (const auto& [cpu, t] : cpus) {
      text += "cpu" + std::to_string(cpu) + " " + std::to_string(t[0]) + " 0 0 " + std::to_string(t[1]) +
              " 0 0 0 " + std::to_string(t[2]) + " 0 0\n";
    }
    Write("proc/stat", text + "intr 0\nprocs_running 2\n");
  }
  NoiseSources Sources(int processor, std::vector<int> allowed) {
    NoiseSources s;
    s.root = folder_.File("");
    s.processor = processor;
    s.allowed = std::move(allowed);
    s.ownCpuSeconds = [this] { return ownSeconds; };
    s.ticksPerSecond = 100;
    return s;
  }
  double ownSeconds = 0;

 private:
  testing_support::TemporaryFolder folder_;
};

std::vector<std::string> Checks(const TimingEnvironment& e) {
  std::vector<std::string> checks;
  for (const NoiseFinding& f : e.findings) checks.push_back(f.check);
  return checks;
}

const std::string kCpu3 = "sys/devices/system/cpu/cpu3/";

TEST(TimingNoise, TheSystemsSettingsBeforeTheRun) {
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<int> allowed;
    std::vector<std::string> checks;
    std::string governor;
    std::optional<bool> boost;
  } cases[] = {
      {"a quiet machine",
       {{kCpu3 + "cpufreq/scaling_governor", "performance\n"},
        {"sys/devices/system/cpu/cpufreq/boost", "0\n"},
        {"proc/cpuinfo", "processor\t: 3\nflags\t\t: fpu sse2 ht\n"}},
       {3},
       {},
       "performance",
       false},
      {"every static finding",
       {{kCpu3 + "cpufreq/scaling_governor", "powersave\n"},
        {"sys/devices/system/cpu/cpufreq/boost", "1\n"},
        {"proc/cpuinfo", "processor\t: 3\nflags\t\t: fpu sse2 hypervisor ht\n"}},
       {0, 1, 2, 3},
       {"governor", "boost", "hypervisor", "affinity"},
       "powersave",
       true},
      {"intel_pstate with turbo",
       {{"sys/devices/system/cpu/intel_pstate/no_turbo", "0\n"}},
       {3},
       {"boost"},
       "",
       true},
      {"intel_pstate without turbo",
       {{"sys/devices/system/cpu/intel_pstate/no_turbo", "1\n"}},
       {3},
       {},
       "",
       false},
      {"a policy's own boost", {{kCpu3 + "cpufreq/boost", "1\n"}}, {3}, {"boost"}, "", true},
      {"no frequency scaling at all",
       {{"proc/cpuinfo", "flags\t: fpu hypervisorx\n"}},
       {3},
       {},
       "",
       std::nullopt},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    for (const auto& [path, text] : c.files) system.Write(path, text);
    TimingNoiseWatch watch(system.Sources(3, c.allowed));
    const TimingEnvironment& e = watch.Environment();
    EXPECT_EQ(Checks(e), c.checks) << c.what;
    EXPECT_EQ(e.governor, c.governor) << c.what;
    EXPECT_EQ(e.boost, c.boost) << c.what;
    for (const NoiseFinding& f : e.findings) EXPECT_FALSE(f.advice.empty()) << c.what << ": " << f.check;
  }
}

TEST(TimingNoise, TheLoadOfOtherTasksIsTheProcessorsBusyTimeLessThisProcesss) {
  FakeSystem system;
  system.Write(kCpu3 + "topology/thread_siblings_list", "3,7\n");
  system.Stat({{3, {1000, 1000, 0}}, {7, {500, 500, 0}}});
  system.ownSeconds = 1.0;
  TimingNoiseWatch watch(system.Sources(3, {3}));
  EXPECT_EQ(watch.Environment().siblings, std::vector<int>{7});

  // 100 ticks on CPU 3: 60 of user time, 20 of them this process's, 35 idle and 5 stolen; CPU 7 busy
  // 10 of 100.
  system.Stat({{3, {1060, 1035, 5}}, {7, {510, 590, 0}}});
  system.ownSeconds = 1.2;
  watch.Finish();
  const TimingEnvironment& e = watch.Environment();
  ASSERT_TRUE(e.otherLoad && e.siblingLoad && e.steal);
  EXPECT_NEAR(*e.otherLoad, 0.40, 1e-12);  // (60 - 20 own) / 100: steal is the hypervisor's
  EXPECT_NEAR(*e.steal, 0.05, 1e-12);
  EXPECT_NEAR(*e.siblingLoad, 0.10, 1e-12);
  EXPECT_EQ(Checks(e), (std::vector<std::string>{"load", "steal", "sibling"}));
  EXPECT_NE(e.findings[0].text.find("about 40 % of CPU 3"), std::string::npos) << e.findings[0].text;

  // A second Finish changes nothing.
  system.Stat({{3, {9000, 1035, 5}}, {7, {510, 590, 0}}});
  watch.Finish();
  EXPECT_NEAR(*watch.Environment().otherLoad, 0.40, 1e-12);
}

TEST(TimingNoise, AQuietRunOrOneTooShortToJudgeGivesNoLoadFinding) {
  const struct {
    std::array<int, 3> after;
    double ownAfter;
    bool measured;
  } cases[] = {
      {{1100, 1000, 0}, 2.0, true},   // all busy time was this process's
      {{1102, 1098, 0}, 2.0, true},   // 2 % of others: below the warning
      {{1005, 1005, 0}, 1.0, false},  // 10 ticks: too coarse to tell
  };
  for (const auto& c : cases) {
    FakeSystem system;
    system.Stat({{3, {1000, 1000, 0}}});
    system.ownSeconds = 1.0;
    TimingNoiseWatch watch(system.Sources(3, {3}));
    system.Stat({{3, c.after}});
    system.ownSeconds = c.ownAfter;
    watch.Finish();
    EXPECT_EQ(watch.Environment().otherLoad.has_value(), c.measured);
    EXPECT_TRUE(watch.Environment().findings.empty()) << watch.Environment().findings.front().text;
  }
}

TEST(TimingNoise, ProcessorListsWithRanges) {
  EXPECT_EQ(ParseProcessorList("0-3,8"), (std::vector<int>{0, 1, 2, 3, 8}));
  EXPECT_EQ(ParseProcessorList("5"), (std::vector<int>{5}));
  EXPECT_EQ(ParseProcessorList(""), std::vector<int>{});
  EXPECT_EQ(ParseProcessorList("x,2"), std::vector<int>{2});
}

}  // namespace
}  // namespace strlenbv
