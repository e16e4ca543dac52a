#include "sysinfo/os_description.h"

#include <cstdio>

namespace strlenbv {
namespace {

struct WindowsName {
  int platformId;
  int major;
  int minor;
  const char* name;
};

constexpr WindowsName kWindowsNames[] = {
    {kPlatformWindowsNt, 3, 51, "Windows NT 3.51"},    {kPlatformWindowsNt, 4, 0, "Windows NT 4.0"},
    {kPlatformWindowsNt, 5, 0, "Windows 2000"},        {kPlatformWindowsNt, 5, 1, "Windows XP"},
    {kPlatformWindowsNt, 5, 2, "Windows Server 2003"}, {kPlatformWindowsNt, 6, 0, "Windows Vista"},
    {kPlatformWindows9x, 4, 0, "Windows 95"},          {kPlatformWindows9x, 4, 10, "Windows 98"},
    {kPlatformWindows9x, 4, 90, "Windows Me"},
};

std::string WindowsNameOf(const OsVersionRecord& r) {
  for (const WindowsName& row : kWindowsNames) {
    if (row.platformId == r.platformId && row.major == r.major && row.minor == r.minor) return row.name;
  }
  return {};
}

}  // namespace

std::string OperatingSystemDescription(const OsVersionRecord& r) {
  std::string text;
  switch (r.platformId) {
    case kPlatformWindowsNt:
      text = WindowsNameOf(r) + " (NT.";
      break;
    case kPlatformWindows9x:
      text = WindowsNameOf(r) + " (9x.";
      break;
    case kPlatformLinux:
      text = r.name + " (Linux.";
      break;
  }
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, "%d.%d.%d", r.major, r.minor, r.build);
  // The service-pack text ends at its first zero byte.
  return text + numbers + ") " + r.servicePack.c_str();
}

std::string OperatingSystemDescription() {
  return OperatingSystemDescription(QueryOsVersion());
}

}  // namespace strlenbv
