// Test support: fixed build and machine texts, so that run logs have known headers and names.
#pragma once

#include <ctime>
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

}  // namespace strlenbv::testing_support
