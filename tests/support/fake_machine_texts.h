// Test support: fixed build and machine texts, and a working directory of the test's own, so that
// runs that append run logs write them where the test can read them and nowhere else.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/machine_texts.h"

namespace strlenbv::testing_support {

inline MachineTexts FakeMachineTexts() {
  MachineTexts texts;
  texts.operatingSystem = [] { return std::string("Test OS"); };
  texts.processor = [] { return std::string("Test CPU"); };
  texts.vendorAndInstructionSets = [] { return std::string("Test MMX"); };
  texts.caption = [] { return std::string("caption"); };
  texts.compilerSettings = "R- Q- O+";
  texts.programVersion = "1.3.2";
  texts.programFileName = "strlenbv_tests";
  texts.machineTag = "Tag";
  texts.now = [] {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 22, t.tm_hour = 9, t.tm_min = 8, t.tm_sec = 7;
    return t;
  };
  return texts;
}

// Makes a fresh folder the working directory for the life of the object, then removes it.
class TemporaryWorkingDirectory {
 public:
  TemporaryWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "strlenbv-test-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    std::filesystem::current_path(folder_);
  }
  ~TemporaryWorkingDirectory() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
  TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;
  const std::string& Path() const { return folder_; }

 private:
  std::filesystem::path previous_;
  std::string folder_;
};

}  // namespace strlenbv::testing_support
