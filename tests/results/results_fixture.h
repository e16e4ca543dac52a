// What the results tests share: a scratch folder, the schema, and documents read back.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/text_file.h"
#include "cli/json_report.h"

namespace strlenbv::testing_support {

// A folder of its own for each test, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "strlenbv-results-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline nlohmann::json ReadJson(const std::string& fileName) {
  return nlohmann::json::parse(LoadText(fileName));
}

inline const nlohmann::json& ResultsSchema() {
  static const nlohmann::json schema = ReadJson(STRLENBV_RESULTS_SCHEMA);
  return schema;
}

// A machine for crafted documents.
inline ResultsMachine TestMachine() {
  ResultsMachine machine;
  machine.toolVersion = "1.3.2";
  return machine;
}

}  // namespace strlenbv::testing_support
