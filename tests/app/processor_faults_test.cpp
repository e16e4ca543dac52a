// The processor description on a CPU set of one processor (the machine's counts, the probes on that
// processor), and with thread creation failing while the
// probe threads start: an operating-system error that the run-log append shows, with the old log and
// the report's lines kept, and the next description made as usual.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>

#include "app/workbench.h"
#include "platform/os_error.h"
#include "platform/threads.h"
#include "sysinfo/cpuid_table.h"
#include "sysinfo/processor_description.h"
#include "tests/app/fault_fixtures.h"
#include "tests/support/recording_view.h"

namespace strlenbv {
namespace {

using namespace testing_support;

constexpr uint32_t kHtt = 1u << 28;

// An Intel processor with two logical processors per package and even APIC IDs: the description
// starts one probe thread per processor the process may use.
CpuidTable TwoThreadsPerCore() {
  CpuidTable cpu;
  cpu.SetVendor(1, "GenuineIntel").Set(1, {Signature(0, 6, 15, 6), 2u << 16, 0, kHtt});
  return cpu;
}

// The thread starter under test: counts the threads it starts and when they end, and refuses the
// start with index g_failAt (counting from 0) as a system out of threads does.
std::atomic<int> g_starts{0}, g_ended{0}, g_failAt{-1};

struct Start {
  void* (*routine)(void*);
  void* argument;
};

void* CountedRoutine(void* argument) {
  const std::unique_ptr<Start> start(static_cast<Start*>(argument));
  void* result = start->routine(start->argument);
  ++g_ended;
  return result;
}

int CountingStarter(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                    void* argument) {
  if (g_starts.load() == g_failAt.load()) return EAGAIN;
  auto start = std::make_unique<Start>(Start{routine, argument});
  const int error = pthread_create(thread, attributes, CountedRoutine, start.get());
  if (error == 0) {
    start.release();
    ++g_starts;
  }
  return error;
}

// Installs the counting starter for one test and waits, at its end, for the threads it started.
class CountedThreads {
 public:
  explicit CountedThreads(int failAt = -1) {
    g_starts = 0, g_ended = 0, g_failAt = failAt;
    previous_ = SetThreadStarter(CountingStarter);
  }
  ~CountedThreads() {
    SetThreadStarter(previous_);
    WaitForStartedThreads();
  }
  CountedThreads(const CountedThreads&) = delete;
  CountedThreads& operator=(const CountedThreads&) = delete;

  // True when every thread started has ended within a few seconds.
  static bool WaitForStartedThreads() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (g_ended.load() < g_starts.load()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static void Refuse(int failAt) { g_failAt = failAt; }

 private:
  ThreadStarter previous_ = nullptr;
};

TEST(ProcessorFaults, CpuSetOfOneProcessorStillCountsTheMachineAndProbesOnIt) {
  const std::vector<int> all = AllowedProcessors();
  ASSERT_FALSE(all.empty());
  const uint32_t online = OnlineProcessorCount();
  ScopedCpuid fake(TwoThreadsPerCore());
  CountedThreads threads;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(all.back(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::string text = ProcessorDescription();
    // Even APIC IDs: one thread per core, one core per package.
    EXPECT_TRUE(text.ends_with(" MHz" + CountsTail({online, 1, 1}))) << text;
  }).join();
  EXPECT_TRUE(CountedThreads::WaitForStartedThreads());
  EXPECT_EQ(g_starts.load(), static_cast<int>(online))
      << "one probe per processor online, all on the one allowed";
}

TEST(ProcessorFaults, ThreadCreationFailingIsAnOsErrorAndTheNextDescriptionWorks) {
  const int processors = static_cast<int>(OnlineProcessorCount());
  if (processors < 2) GTEST_SKIP() << "one processor: the description starts no probe threads";
  ScopedCpuid fake(TwoThreadsPerCore());
  // The first thread, and the last one after all others have started.
  for (int failAt : {0, processors - 1}) {
    SCOPED_TRACE(failAt);
    CountedThreads threads(failAt);
    try {
      ProcessorDescription();
      ADD_FAILURE() << "no error";
    } catch (const OsError& error) {
      EXPECT_EQ(error.code(), EAGAIN);
      EXPECT_EQ(std::string(error.what()), std::string("System Error.  Code: 11.\n") + std::strerror(EAGAIN));
    }
    EXPECT_EQ(g_starts.load(), failAt);
    EXPECT_TRUE(CountedThreads::WaitForStartedThreads()) << "a probe started before the failure never ended";
    CountedThreads::Refuse(-1);
    const std::string text = ProcessorDescription();
    EXPECT_TRUE(std::regex_match(text, std::regex(".*, [0-9]+\\.[0-9] MHz, [0-9]+ physical CPUs"))) << text;
  }
}

TEST(ProcessorFaults, ThreadCreationFailingDuringTheAppendKeepsTheLogAndTheReport) {
  if (OnlineProcessorCount() < 2) GTEST_SKIP() << "one processor: the description starts no probe threads";
  ScopedCpuid fake(TwoThreadsPerCore());
  TemporaryFolder folder;
  ScopedWorkingDirectory inFolder(folder.path());
  RecordingView view;
  RegionalFormats formats;
  Workbench workbench(view, FaultingRows(), SystemCounter(), formats);
  MachineTexts texts = FakeMachineTexts();
  texts.processor = [] { return ProcessorDescription(); };
  workbench.SetMachineTexts(texts);
  workbench.FormCreate();
  const auto read = [] {
    std::ifstream in(kValidationLog, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  ASSERT_TRUE(workbench.RunCommand([&] { workbench.ValidateAllButtonClick(); })) << "the first entry";
  const std::string before = read();
  {
    CountedThreads threads(0);
    EXPECT_FALSE(workbench.RunCommand([&] { workbench.ValidateAllButtonClick(); }));
  }
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.errors[0], std::string("System Error.  Code: 11.\n") + std::strerror(EAGAIN));
  EXPECT_EQ(read(), before) << "the log keeps its old content";
  const std::vector<std::string> once = FaultingRowsLines();
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(workbench.ReportRichEdit.Lines(), twice) << "the report keeps the run's lines";
}

}  // namespace
}  // namespace strlenbv
