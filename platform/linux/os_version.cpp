/*
 * Builds the record of the running system from two sources: uname gives the kernel's release and
 * version, and os-release gives the distribution's display name. A failing uname is raised as an
 * error, while a missing name just stays empty.
 */
#include "platform/os_version.h"

#include <sys/utsname.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

// The places of os-release, in the order the system looks for it.
constexpr int kLargestField = 99'999'999;

constexpr const char* kOsReleaseFiles[] = {"/etc/os-release", "/usr/lib/os-release"};

// Quotes are dropped only as a matching pair; other values come back unchanged. Single quotes keep
// backslashes as they are.
std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '\'') return std::string(value);
    // Inside double quotes a backslash escapes the next character.
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      text += value[i];
    }
    return text;
  }
  return std::string(value);
}

std::string ReadOsReleaseName() {
  for (const char* path : kOsReleaseFiles) {
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    // The first file that opens decides, even if it has no such key; the second is only for when
    // the first cannot be opened.
    return PrettyNameOfOsRelease(text.str());
  }
  return {};
}

}  // namespace

std::string PrettyNameOfOsRelease(std::string_view text) {
  constexpr std::string_view kKey = "PRETTY_NAME=";
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a final newline `end` is npos, and substr then takes all the rest.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kKey.size()) == kKey) return Unquote(line.substr(kKey.size()));
  }
  return {};
}

// Reads up to three numbers separated by dots and stops at the first other character, leaving
// later fields 0. "6.8.0-45-generic" gives 6, 8 and 0; "5.10-rc1" gives 5, 10 and 0.
void ParseKernelRelease(std::string_view release, OsVersionRecord& record) {
  int* const fields[] = {&record.major, &record.minor, &record.build};
  for (int* field : fields) *field = 0;
  size_t at = 0;
  for (int* field : fields) {
    if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at]))) return;
    while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at]))) {
      // Tested before the multiplication, so the int cannot overflow: 9'999'999 may take one more
      // digit and reaches at most 99'999'999. A longer number clears all three fields.
      if (*field > kLargestField / 10) {  // no kernel numbers itself like that
        for (int* reset : fields) *reset = 0;
        return;
      }
      *field = *field * 10 + (release[at++] - '0');
    }
    if (at >= release.size() || release[at] != '.') return;
    ++at;
  }
}

OsVersionRecord QueryOsVersion() {
  utsname names{};
  if (uname(&names) != 0) RaiseOsError(errno);
  OsVersionRecord record;
  record.platformId = kPlatformLinux;
  ParseKernelRelease(names.release, record);
  record.servicePack = names.version;
  record.name = ReadOsReleaseName();
  return record;
}

}  // namespace strlenbv
