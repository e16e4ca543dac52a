// The version block of a file, and the version of the running program.
#pragma once

#include <cstdint>
#include <string>

namespace strlenbv {

struct TFileVersion {
  uint32_t Major = 0;
  uint32_t Minor = 0;
  uint32_t Release = 0;
  uint32_t Build = 0;
};

struct FileVersionText {
  TFileVersion version;
  std::string text;  // "%d.%d.%d.%d", or "No version info"
};

constexpr const char* kNoVersionInfo = "No version info";

// The file or, with `product`, the product version of any file; zeros and "No version info" when
// the file has no readable version block. Never raises.
FileVersionText ReadFileVersion(const std::string& fileName, bool product);

// "%d.%d.%d" of the running program's file version ("1.3.2"); "0.0.0" without a version block.
std::string ProgramVersion();

}  // namespace strlenbv
