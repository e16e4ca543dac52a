#include "sysinfo/caption.h"

#include "sysinfo/build_texts.h"
#include "sysinfo/instruction_sets.h"
#include "sysinfo/processor_record.h"

namespace strlenbv {

std::string WindowCaption(const std::string& designedCaption, const CaptionParts& parts) {
  return designedCaption + "   (" + parts.compiler + " with " + parts.settings + ") (" + parts.tuningTarget +
         " : " + parts.instructionSets + ")";
}

std::string WindowCaption(const std::string& designedCaption) {
  return WindowCaption(designedCaption, {CompilerDescription(), CompilerSettingsDescription(),
                                         TargetNames[TuningTarget()], VendorAndInstructionSets()});
}

}  // namespace strlenbv
