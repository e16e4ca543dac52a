#include "app/machine_texts.h"

#include "app/run_log.h"
#include "app/workbench.h"
#include "platform/local_time.h"
#include "platform/own_file.h"
#include "sysinfo/build_texts.h"
#include "sysinfo/caption.h"
#include "sysinfo/instruction_sets.h"
#include "sysinfo/os_description.h"
#include "sysinfo/processor_description.h"
#include "sysinfo/processor_record.h"
#include "sysinfo/program_version.h"

namespace strlenbv {
namespace {

std::tm LocalNow() {
  return LocalTimeOf(std::time(nullptr)).fields;
}

}  // namespace

std::string MachineTagOf(const TProcessorRecord& record, uint8_t tuningTarget) {
  return ComposeMachineTag(tuningTarget, TargetNames[tuningTarget], VendorNames[record.VendorIndex],
                           record.Family, record.Model);
}

MachineTexts SystemMachineTexts() {
  MachineTexts texts;
  texts.operatingSystem = [] { return OperatingSystemDescription(); };
  texts.processor = [] { return ProcessorDescription(); };
  texts.vendorAndInstructionSets = [] { return VendorAndInstructionSets(); };
  texts.caption = [] { return WindowCaption(kDesignedCaption); };
  texts.compilerSettings = CompilerSettingsDescription();
  texts.programVersion = ProgramVersion();
  texts.programFileName = OwnProgramFileName();
  texts.machineTag = MachineTagOf(ProcessorRecord(), TuningTarget());
  texts.now = LocalNow;
  return texts;
}

}  // namespace strlenbv
