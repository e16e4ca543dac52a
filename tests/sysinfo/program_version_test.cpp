// The version block of program files and the running program's version, on each system from its own
// form of the block (an ELF note, a VERSIONINFO resource); the expected numbers are the build's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/own_file.h"
#include "sysinfo/program_version.h"
#include "sysinfo/version_number.h"

namespace strlenbv {
namespace {

#ifdef _WIN32
FILE* OpenCommand(const char* command) {
  return _popen(command, "r");
}
int CloseCommand(FILE* run) {
  return _pclose(run);
}
constexpr const char* kNoSuchFile = "Z:\\nonexistent\\strlenbv.exe";
#else
FILE* OpenCommand(const char* command) {
  return popen(command, "r");
}
int CloseCommand(FILE* run) {
  return pclose(run);
}
constexpr const char* kNoSuchFile = "/nonexistent/strlenbv";
#endif

TEST(ReadFileVersion, VersionBlocksOfProgramFiles) {
  const FileVersionText own = ReadFileVersion(OwnModulePath(), false);
  EXPECT_EQ(own.version.Major, unsigned{STRLENBV_VERSION_MAJOR});
  EXPECT_EQ(own.version.Minor, unsigned{STRLENBV_VERSION_MINOR});
  EXPECT_EQ(own.version.Release, unsigned{STRLENBV_VERSION_RELEASE});
  EXPECT_EQ(own.version.Build, unsigned{STRLENBV_VERSION_BUILD});
  const std::string four =
      std::string(STRLENBV_PROGRAM_VERSION) + "." + std::to_string(STRLENBV_VERSION_BUILD);
  EXPECT_EQ(own.text, four);
  EXPECT_EQ(ReadFileVersion(OwnModulePath(), true).text, four);
  EXPECT_EQ(ProgramVersion(), STRLENBV_PROGRAM_VERSION);

  // A program of its own version: the block is the file's, not the build's.
  const FileVersionText fixture = ReadFileVersion(STRLENBV_VERSION_FIXTURE, false);
  EXPECT_EQ(fixture.text, "2.0.15.300");
  EXPECT_EQ(fixture.version.Build, 300u);
  // The program itself shows three parts; the build part never.
  FILE* run = OpenCommand(STRLENBV_VERSION_FIXTURE);
  ASSERT_NE(run, nullptr);
  char line[64] = {};
  ASSERT_NE(fgets(line, sizeof line, run), nullptr);
  EXPECT_EQ(CloseCommand(run), 0);
  EXPECT_STREQ(line, "2.0.15\n");
}

// A file of `bytes`, in the working directory, removed at the end of the scope.
class ScratchFile {
 public:
  ScratchFile(std::string name, const std::string& bytes) : name_(std::move(name)) {
    std::ofstream(name_, std::ios::binary) << bytes;
  }
  ~ScratchFile() { std::remove(name_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

#ifndef _WIN32
// The first `count` bytes of `file`.
std::string FirstBytes(const std::string& file, size_t count) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}
#endif

TEST(ReadFileVersion, FilesWithoutABlock) {
  const ScratchFile text("strlenbv_no_version.txt", "no version here\n");
  std::vector<std::string> files = {text.name(), kNoSuchFile, std::string()};
#ifndef _WIN32
  // The start of the program's own file, cut before its note; a program the build gave no note.
  const ScratchFile truncated("strlenbv_truncated_program", FirstBytes(OwnModulePath(), 64));
  const ScratchFile noNote("strlenbv_program_without_note", FirstBytes("/bin/true", 1 << 22));
  files.push_back(truncated.name());
  files.push_back(noNote.name());
#endif
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const FileVersionText read = ReadFileVersion(file, false);
    EXPECT_EQ(read.text, "No version info");
    EXPECT_EQ(read.version.Major + read.version.Minor + read.version.Release + read.version.Build, 0u);
  }
}

}  // namespace
}  // namespace strlenbv
