#include "sysinfo/caption.h"

#include <cstdio>
#include <vector>

#include "sysinfo/build_texts.h"
#include "sysinfo/instruction_sets.h"
#include "sysinfo/processor_record.h"

namespace strlenbv {

std::string WindowCaption(const std::string& designedCaption) {
  const std::string compiler = CompilerDescription();
  const std::string settings = CompilerSettingsDescription();
  const std::string sets = VendorAndInstructionSets();
  const char* target = TargetNames[TuningTarget()];
  constexpr const char* kPattern = "%s   (%s with %s) (%s : %s)";
  const int size = std::snprintf(nullptr, 0, kPattern, designedCaption.c_str(), compiler.c_str(),
                                 settings.c_str(), target, sets.c_str());
  std::vector<char> text(static_cast<size_t>(size) + 1);
  std::snprintf(text.data(), text.size(), kPattern, designedCaption.c_str(), compiler.c_str(),
                settings.c_str(), target, sets.c_str());
  return text.data();
}

}  // namespace strlenbv
