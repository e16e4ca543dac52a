#include "sysinfo/program_version.h"

#include <cstdio>

#include "platform/own_file.h"

namespace strlenbv {

FileVersionText ReadFileVersion(const std::string& fileName, bool product) {
  FileVersionText result;
  const auto block = ReadVersionBlock(fileName);
  if (!block) {
    result.text = kNoVersionInfo;
    return result;
  }
  const uint32_t ms = product ? block->productVersionMs : block->fileVersionMs;
  const uint32_t ls = product ? block->productVersionLs : block->fileVersionLs;
  TFileVersion& v = result.version;
  v.Major = ms >> 16;
  v.Minor = ms & 0xFFFF;
  v.Release = ls >> 16;
  v.Build = ls & 0xFFFF;
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(v.Major), static_cast<int>(v.Minor),
                static_cast<int>(v.Release), static_cast<int>(v.Build));
  result.text = text;
  return result;
}

std::string ProgramVersion() {
  const TFileVersion v = ReadFileVersion(OwnModulePath(), false).version;
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d", static_cast<int>(v.Major), static_cast<int>(v.Minor),
                static_cast<int>(v.Release));
  return text;
}

}  // namespace strlenbv
