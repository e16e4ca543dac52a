// The Windows forms of the system texts: the OS text from the version table, the program's own file
// name, the system's error texts and the performance counter (the version resource: tests/sysinfo).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <regex>
#include <string>

#include "platform/counter.h"
#include "platform/os_error.h"
#include "platform/os_version.h"
#include "platform/own_file.h"
#include "sysinfo/os_description.h"

namespace strlenbv {
namespace {

TEST(WindowsSystemTexts, OperatingSystemFromTheVersionTable) {
  const OsVersionRecord record = QueryOsVersion();
  EXPECT_EQ(record.platformId, kPlatformWindowsNt);
  EXPECT_GE(record.major, 5);
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " (NT.%d.%d.%d) ", record.major, record.minor, record.build);
  const std::string text = OperatingSystemDescription();
  // The name only where the table has the pair (6.1 and later have none).
  const size_t at = text.find(numbers);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.substr(at + std::string(numbers).size()), record.servicePack);
  EXPECT_TRUE(std::regex_match(text.substr(0, at), std::regex("(Windows [A-Za-z0-9 .]+)?"))) << text;
}

TEST(WindowsSystemTexts, OwnProgramFileName) {
  EXPECT_NE(OwnProgramFileName().find("strlenbv_windows_tests"), std::string::npos) << OwnProgramFileName();
}

TEST(WindowsSystemTexts, OsErrorsCarryTheSystemsText) {
  const std::string text = OsErrorText(ERROR_FILE_NOT_FOUND);
  const std::string head = "System Error.  Code: 2.\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_GT(text.size(), head.size());
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(OsErrorText(0), "A call to an OS function failed");
}

TEST(WindowsSystemTexts, PerformanceCounterRuns) {
  int64_t frequency = 0;
  ASSERT_TRUE(SystemCounter().QueryFrequency(frequency));
  EXPECT_GT(frequency, 0);
  int64_t first = 0;
  int64_t second = 0;
  ASSERT_TRUE(SystemCounter().QueryCounter(first));
  Sleep(20);
  ASSERT_TRUE(SystemCounter().QueryCounter(second));
  EXPECT_GT(second, first);
}

}  // namespace
}  // namespace strlenbv
