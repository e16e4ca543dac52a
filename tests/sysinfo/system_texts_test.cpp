// The operating-system, compiler and instruction-set texts, and the window caption.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>
#include <regex>

#include "platform/os_version.h"
#include "sysinfo/build_texts.h"
#include "sysinfo/caption.h"
#include "sysinfo/cpuid_table.h"
#include "sysinfo/instruction_sets.h"
#include "sysinfo/os_description.h"

namespace strlenbv {
namespace {

TEST(OperatingSystemDescription, FromVersionRecords) {
  const struct {
    OsVersionRecord record;
    const char* text;
  } cases[] = {
      {{kPlatformWindowsNt, 5, 1, 2600, "Service Pack 2", ""}, "Windows XP (NT.5.1.2600) Service Pack 2"},
      {{kPlatformWindowsNt, 5, 1, 2600, "", ""}, "Windows XP (NT.5.1.2600) "},
      {{kPlatformWindowsNt, 5, 2, 3790, "Service Pack 1", ""},
       "Windows Server 2003 (NT.5.2.3790) Service Pack 1"},
      {{kPlatformWindowsNt, 6, 1, 7601, "Service Pack 1", ""}, " (NT.6.1.7601) Service Pack 1"},
      {{kPlatformWindowsNt, 3, 51, 1057, "", ""}, "Windows NT 3.51 (NT.3.51.1057) "},
      {{kPlatformWindows9x, 4, 10, 0x040A08AE, " A ", ""}, "Windows 98 (9x.4.10.67766446)  A "},
      {{kPlatformWindows9x, 4, 90, 0x045A0BB8, "", ""}, "Windows Me (9x.4.90.73010104) "},
      {{kPlatformWindows9x, 3, 10, 0, "", ""}, " (9x.3.10.0) "},
      {{0, 3, 10, -1, "Win32s", ""}, "3.10.-1) Win32s"},
      {{kPlatformWindowsNt, 5, 0, 2195, std::string("Service Pack 4\0junk", 19), ""},
       "Windows 2000 (NT.5.0.2195) Service Pack 4"},
      {{kPlatformLinux, 6, 1, 0, "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1", "Debian GNU/Linux 12 (bookworm)"},
       "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"},
      {{kPlatformLinux, 6, 18, 44, "#1 SMP", ""}, " (Linux.6.18.44) #1 SMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OperatingSystemDescription(c.record), c.text);
  }
}

TEST(OperatingSystemDescription, OsReleaseAndKernelRelease) {
  const struct {
    const char* text;
    const char* name;
  } names[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Fedora Linux 39'\r\nID=fedora\r\n", "Fedora Linux 39"},
      {"ID=arch\nPRETTY_NAME=Arch", "Arch"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"", "Say \"hi\" \\ $HOME"},
      {"NAME=\"Debian GNU/Linux\"\n# PRETTY_NAME=\"not this\"\n", ""},
      {"", ""},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.text);
    EXPECT_EQ(PrettyNameOfOsRelease(n.text), n.name);
  }
  const struct {
    const char* release;
    int major, minor, build;
  } releases[] = {
      {"6.1.0-18-amd64", 6, 1, 0}, {"6.18.44-fc-v4990", 6, 18, 44},
      {"5.10", 5, 10, 0},          {"4.19.0.1", 4, 19, 0},
      {"unknown", 0, 0, 0},        {"99999999999.1.1", 0, 0, 0},
  };
  for (const auto& r : releases) {
    SCOPED_TRACE(r.release);
    OsVersionRecord record;
    ParseKernelRelease(r.release, record);
    EXPECT_EQ(record.major, r.major);
    EXPECT_EQ(record.minor, r.minor);
    EXPECT_EQ(record.build, r.build);
  }
}

TEST(OperatingSystemDescription, OfTheRunningSystem) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  const std::string text = OperatingSystemDescription();
  // "<name> (Linux.<major>.<minor>.<build>) <kernel version>"; the numbers lead the kernel release.
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts, std::regex(R"((.*) \(Linux\.(\d+)\.(\d+)\.(\d+)\) (.*))")))
      << text;
  EXPECT_EQ(parts[5].str(), names.version);
  const std::string release = names.release;
  EXPECT_EQ(release.rfind(parts[2].str() + "." + parts[3].str(), 0), 0u) << release << " gave " << text;
  if (std::ifstream("/etc/os-release")) {
    EXPECT_NE(parts[1].str(), "");
  }
}

TEST(BuildTexts, CompilerAndSettings) {
  const std::string compiler = CompilerDescription();
  EXPECT_TRUE(std::regex_match(compiler, std::regex(R"((GCC|Clang)-\d+\.\d+\.\d+)"))) << compiler;
  const std::string settings = CompilerSettingsDescription();
  ASSERT_TRUE(std::regex_match(settings, std::regex(R"(R[+-] Q[+-] O[+-] (i386|x86-64))"))) << settings;
#ifdef __OPTIMIZE__
  EXPECT_EQ(settings[7], '+');  // built with the same flags as this test
#else
  EXPECT_EQ(settings[7], '-');
#endif
  // The i386 and x86-64 builds' log entries used to read the same.
  EXPECT_EQ(settings.substr(9), sizeof(void*) == 8 ? "x86-64" : "i386");
}

TEST(VendorAndInstructionSets, FromTheRecord) {
  TProcessorRecord intel;
  intel.VendorIndex = kVendorIntel;
  for (Feature f : {kFeatureMmx, kFeatureSse, kFeatureSse2, kFeatureSse3, kFeatureFpu, kFeature3DNow})
    intel.Add(f);
  EXPECT_EQ(VendorAndInstructionSets(intel), "Intel MMX SSE SSE2 SSE3");
  EXPECT_EQ(VendorAndInstructionSets(TProcessorRecord{}), "Unknown");

  // An SSE3-capable processor under a system that faults on XMM instructions.
  CpuidTable cpu;
  cpu.SetVendor(1, "AuthenticAMD").Set(1, {Signature(0, 15, 3, 1), 0, 1, 0x07808000 | 1});
  ScopedCpuid fake(cpu);
  EXPECT_EQ(VendorAndInstructionSets(IdentifyProcessor()), "AMD MMX SSE SSE2 SSE3");
  EXPECT_EQ(VendorAndInstructionSets(IdentifyProcessor([] { asm volatile("ud2"); })), "AMD MMX");
}

TEST(WindowCaption, DesignedCaptionBuildAndMachine) {
  EXPECT_EQ(WindowCaption("StrLen Benchmark & Validation for Korvex Version 1.3.2",
                          {"GCC-12.2.0", "R- Q- O+ x86-64", "Dothan", "Intel MMX SSE SSE2"}),
            "StrLen Benchmark & Validation for Korvex Version 1.3.2   (GCC-12.2.0 with R- Q- O+ x86-64) "
            "(Dothan : Intel MMX SSE SSE2)");
  const std::string running = WindowCaption("Designed");
  EXPECT_TRUE(std::regex_match(
      running, std::regex(R"(Designed   \((GCC|Clang)-\d+\.\d+\.\d+ with R[+-] Q[+-] O[+-] (i386|x86-64)\) )"
                          R"(\([A-Za-z0-9_]+ : .+\))")))
      << running;
}

}  // namespace
}  // namespace strlenbv
