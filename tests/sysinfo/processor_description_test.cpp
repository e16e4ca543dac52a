// The processor description of fake processors: signature text, brand string, name table and the
// counts tail; and of the real processor.
#include "sysinfo/processor_description.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/threads.h"
#include "sysinfo/cpuid_table.h"

namespace strlenbv {
namespace {

constexpr uint32_t kHtt = 1u << 28;

TEST(ProcessorIdentification, SignatureBrandAndNameTable) {
  struct Case {
    const char* name;
    CpuidTable cpu;
    std::string expected;
  };
  const auto plain = [](const std::string& vendor, uint32_t signature) {
    CpuidTable cpu;
    cpu.SetVendor(1, vendor).Set(1, {signature, 0, 0, 0});
    return cpu;
  };
  const auto branded = [&](uint32_t signature, const std::string& brand) {
    CpuidTable cpu = plain("GenuineIntel", signature);
    cpu.SetBrand(brand);
    return cpu;
  };
  const std::string all48 = "Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz ABCDEF";
  ASSERT_EQ(all48.size(), 48u);
  CpuidTable noBrandLeaf = plain("GenuineIntel", Signature(0, 6, 8, 3));
  noBrandLeaf.Set(0x80000000, {0x80000003, 0, 0, 0});
  CpuidTable noLeaf1;
  noLeaf1.SetVendor(0, "GenuineIntel");

  const Case cases[] = {
      {"family 15, extended family 0", plain("GenuineIntel", Signature(0, 15, 2, 7)),
       "Pentium 4 [Northwood] (GenuineIntel, type 0, family 00F, model 02, stepping 7)"},
      {"family 15, extended family 1", plain("GenuineIntel", Signature(0, 15, 2, 7, 1)),
       "GenuineIntel, type 0, family 01F, model 02, stepping 7"},
      {"AMD family 15, extended model 0", plain("AuthenticAMD", Signature(0, 15, 4, 10)),
       "AMD Athlon 64 (AuthenticAMD, type 0, family 00F, model 04, stepping A)"},
      {"AMD family 15, extended model 1", plain("AuthenticAMD", Signature(0, 15, 4, 10, 0, 1)),
       "AuthenticAMD, type 0, family 00F, model 14, stepping A"},
      {"family 6 model 15, no row", plain("GenuineIntel", Signature(0, 6, 15, 6)),
       "GenuineIntel, type 0, family 6, model F, stepping 6"},
      {"family 6, extended model 9", plain("GenuineIntel", Signature(0, 6, 14, 10, 0, 9)),
       "GenuineIntel, type 0, family 6, model 9E, stepping A"},
      // Model 0x1A is no Pentium III Xeon (model 10): the table's family-6 rows have extended model 0.
      {"family 6, extended model 1", plain("GenuineIntel", Signature(0, 6, 10, 5, 0, 1)),
       "GenuineIntel, type 0, family 6, model 1A, stepping 5"},
      {"type 2", plain("GenuineIntel", Signature(2, 6, 11, 1)),
       "Intel Pentium III (GenuineIntel, type 2, family 6, model B, stepping 1)"},
      {"no brand leaves", noBrandLeaf,
       "Intel Pentium III [Coppermine] (GenuineIntel, type 0, family 6, model 8, stepping 3)"},
      {"brand with leading blanks",
       branded(Signature(0, 15, 2, 9), " \t   Intel(R) Pentium(R) 4 CPU 2.80GHz"),
       "Intel(R) Pentium(R) 4 CPU 2.80GHz (GenuineIntel, type 0, family 00F, model 02, stepping 9)"},
      {"brand of 48 bytes", branded(Signature(0, 6, 15, 6), all48),
       all48 + " (GenuineIntel, type 0, family 6, model F, stepping 6)"},
      {"maximum standard leaf 0", noLeaf1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedCpuid fake(c.cpu);
    EXPECT_EQ(ProcessorIdentification(), c.expected);
  }
}

TEST(CountsTail, ShowsWhatTheCountsCallFor) {
  const struct {
    TProcessorCounts counts;
    const char* tail;
  } cases[] = {
      {{1, 2, 4}, ""},
      {{2, 2, 1}, ", 2 logical CPUs, 1 physical CPUs"},
      {{2, 1, 2}, ", 2 CPU cores, 1 physical CPUs"},
      {{4, 1, 1}, ", 4 physical CPUs"},
      {{16, 2, 4}, ", 16 logical CPUs, 8 CPU cores, 2 physical CPUs"},
      // AMD's counts can give 0 threads per core; this used to divide by zero.
      {{4, 0, 2}, ", 4 CPU cores, 2 physical CPUs"},
      // Two processors of a 15-core package online: a quotient of 0 would show 0 physical CPUs.
      {{2, 1, 15}, ", 2 CPU cores, 1 physical CPUs"},
      {{2, 4, 2}, ", 2 logical CPUs, 1 CPU cores, 1 physical CPUs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(CountsTail(c.counts), c.tail);
  }
}

// The processors online as the kernel lists them ("0-3,6,8-11").
uint32_t OnlineInSysfs() {
  std::ifstream in("/sys/devices/system/cpu/online");
  std::string list;
  std::getline(in, list);
  std::stringstream ranges(list);
  uint32_t count = 0;
  for (std::string range; std::getline(ranges, range, ',');) {
    const size_t dash = range.find('-');
    const int first = std::stoi(range.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
    count += static_cast<uint32_t>(last - first + 1);
  }
  return count;
}

// Runs `body` on a thread that may run only on the last processor this process may use, as
// `taskset -c` would leave it.
template <class Body>
void OnOneProcessor(Body body) {
  const int last = AllowedProcessors().back();
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    body();
  }).join();
}

TEST(CountProcessors, FromTheVendorsLeaves) {
  struct Case {
    const char* name;
    bool amd;
    CpuidTable cpu;
    uint32_t threadsPerCore, coresPerPackage;
  };
  const auto amd = [](uint32_t edx, uint32_t logical, uint32_t maxExtended, uint32_t coresMinusOne,
                      uint32_t apicId) {
    CpuidTable cpu;
    cpu.SetVendor(1, "AuthenticAMD").Set(1, {Signature(0, 15, 3, 1), apicId << 24 | logical << 16, 0, edx});
    cpu.Set(0x80000000, {maxExtended, 0, 0, 0}).Set(0x80000008, {0, 0, coresMinusOne, 0});
    return cpu;
  };
  const auto intel = [](uint32_t maxLeaf, uint32_t edx, uint32_t logical, uint32_t coresMinusOne,
                        uint32_t apicId) {
    CpuidTable cpu;
    cpu.SetVendor(maxLeaf, "GenuineIntel")
        .Set(1, {Signature(0, 6, 15, 6), apicId << 24 | logical << 16, 0, edx});
    cpu.Set(4, {coresMinusOne << 26, 0, 0, 0});
    return cpu;
  };
  const Case cases[] = {
      {"AMD without HTT", true, amd(0, 4, 0x80000008, 1, 1), 1, 1},
      {"AMD with 0 logical", true, amd(kHtt, 0, 0x80000008, 1, 1), 1, 1},
      {"AMD without leaf 0x80000008", true, amd(kHtt, 4, 0x80000007, 1, 1), 1, 1},
      {"AMD two cores, two threads, odd APIC ID", true, amd(kHtt, 4, 0x80000008, 1, 1), 2, 2},
      {"AMD two threads, even APIC IDs only", true, amd(kHtt, 4, 0x80000008, 1, 2), 1, 2},
      {"AMD fewer logical than cores", true, amd(kHtt, 1, 0x80000008, 1, 1), 0, 2},
      {"Intel leaf 4, no HTT", false, intel(4, 0, 8, 3, 1), 1, 4},
      {"Intel without leaf 4", false, intel(3, kHtt, 2, 3, 1), 2, 1},
      {"Intel four cores, two threads, odd APIC ID", false, intel(4, kHtt, 8, 3, 1), 2, 4},
      {"Intel two threads, even APIC IDs only", false, intel(4, kHtt, 8, 3, 2), 1, 4},
      {"Intel fewer logical than cores", false, intel(4, kHtt, 2, 3, 1), 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedCpuid fake(c.cpu);
    const TProcessorCounts counts = c.amd ? CountProcessorsAmd() : CountProcessorsOther();
    EXPECT_EQ(counts.LogicalCount, OnlineInSysfs());
    EXPECT_EQ(counts.ThreadsPerCore, c.threadsPerCore);
    EXPECT_EQ(counts.CoresPerPackage, c.coresPerPackage);
  }
}

// The counts describe the machine, not the process's mask; the probes still run where the process
// may run, round again over its one processor for a larger count. Under `taskset -c 3,5` a 15-core
// machine used to be "2 CPU cores, 1 physical CPUs".
TEST(CountProcessors, DescribeTheMachineUnderAMaskOfOneProcessor) {
  OnOneProcessor([] {
    EXPECT_EQ(CountProcessorsOther().LogicalCount, OnlineInSysfs());
    EXPECT_EQ(CountProcessorsAmd().LogicalCount, OnlineInSysfs());
    CpuidTable cpu;
    cpu.SetVendor(4, "GenuineIntel").Set(1, {Signature(0, 6, 15, 6), 1u << 24 | 16u << 16, 0, kHtt});
    cpu.Set(4, {7u << 26, 0, 0, 0});
    ScopedCpuid fake(cpu);
    const TProcessorCounts counts = CountProcessorsOther(16);
    EXPECT_EQ(counts.LogicalCount, 16u);
    EXPECT_EQ(counts.ThreadsPerCore, 2u);
    EXPECT_EQ(counts.CoresPerPackage, 8u);
    EXPECT_EQ(CountsTail(counts), ", 16 logical CPUs, 8 CPU cores, 1 physical CPUs");
  });
}

const std::regex kDescriptionShape(
    R"(^(.*), (\d+)[.,](\d) MHz((, \d+ (logical CPUs|CPU cores|physical CPUs))*)$)");

TEST(ProcessorDescription, FakeAmdWithZeroThreadsPerCoreIsStillDescribed) {
  CpuidTable cpu;
  cpu.SetVendor(1, "AuthenticAMD").Set(1, {Signature(0, 15, 4, 10), 1u << 16, 0, kHtt});
  cpu.Set(0x80000000, {0x80000008, 0, 0, 0}).Set(0x80000008, {0, 0, 1, 0});
  cpu.SetBrand("AMD Opteron(tm) Processor 165");
  ScopedCpuid fake(cpu);
  const std::string text = ProcessorDescription();
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts, kDescriptionShape)) << text;
  EXPECT_EQ(parts[1],
            "AMD Opteron(tm) Processor 165 (AuthenticAMD, type 0, family 00F, model 04, stepping A)");
  EXPECT_EQ(parts[4], CountsTail({OnlineInSysfs(), 0, 2}));
}

TEST(ProcessorDescription, OfTheRealProcessor) {
  const std::string text = ProcessorDescription();
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts, kDescriptionShape)) << text;
  EXPECT_EQ(parts[1], ProcessorIdentification());
  EXPECT_NE(parts[1], "");
  EXPECT_EQ(ProcessorDescription(), text) << "the clock is measured once";
}

}  // namespace
}  // namespace strlenbv
