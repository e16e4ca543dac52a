// What the results tests share: a scratch folder, the schema, and documents read back.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/results_document.h"
#include "app/text_file.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv::testing_support {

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
