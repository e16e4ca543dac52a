// The program's own file and the version block it carries.
#pragma once

// The version block is an ELF note; the build writes it with these name and type (the assembler
// reads this part too).
#define STRLENBV_VERSION_NOTE_NAME "StrLenBV"
#define STRLENBV_VERSION_NOTE_TYPE 0x5642

#ifndef __ASSEMBLER__

#include <cstdint>
#include <optional>
#include <string>

namespace strlenbv {

// A path that names the file of the running program, even when it has been renamed or replaced
// on disk since the start.
std::string OwnModulePath();

// The name and extension of the running program's file, without its folder ("strlenbv-cli").
std::string OwnProgramFileName();

// The fixed part of a version block: each 32-bit value holds two 16-bit parts, the upper one first.
struct VersionBlock {
  uint32_t fileVersionMs = 0;
  uint32_t fileVersionLs = 0;
  uint32_t productVersionMs = 0;
  uint32_t productVersionLs = 0;
};

// The version block of an ELF file (32- or 64-bit); nothing when the file cannot be read, is no ELF
// file or carries no block.
std::optional<VersionBlock> ReadVersionBlock(const std::string& fileName);

}  // namespace strlenbv

#endif
