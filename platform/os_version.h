// The operating system's version record: what the system says about its name and version.
#pragma once

#include <string>
#include <string_view>

namespace strlenbv {

// Platform ids: the two Windows families keep the numbers Windows gives them.
constexpr int kPlatformWindows9x = 1;
constexpr int kPlatformWindowsNt = 2;
constexpr int kPlatformLinux = 0x100;

struct OsVersionRecord {
  int platformId = 0;
  int major = 0;
  int minor = 0;
  int build = 0;            // Linux: the kernel's patch level
  std::string servicePack;  // Linux: the kernel's build text (uname -v)
  std::string name;         // Linux: the distribution's PRETTY_NAME, empty when it has none
};

// The running system's record. Raises OsError when the system refuses the version query.
OsVersionRecord QueryOsVersion();

// The PRETTY_NAME value of an os-release file's text, unquoted; empty when the key is missing.
std::string PrettyNameOfOsRelease(std::string_view text);

// Fills major, minor and build from a kernel release text such as "6.1.0-18-amd64"; missing
// numbers are 0.
void ParseKernelRelease(std::string_view release, OsVersionRecord& record);

}  // namespace strlenbv
