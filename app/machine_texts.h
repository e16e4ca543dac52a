// The texts about the build and the machine that the caption, the log names and the run logs need.
// The system's are computed on demand (the processor description measures the clock once); tests
// put in their own.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace strlenbv {

struct MachineTexts {
  std::function<std::string()> operatingSystem;           // OperatingSystemDescription
  std::function<std::string()> processor;                 // ProcessorDescription
  std::function<std::string()> vendorAndInstructionSets;  // VendorAndInstructionSets
  std::function<std::string()> caption;                   // the designed caption extended
  std::string compilerSettings;                           // CompilerSettingsDescription
  std::string programVersion;                             // ProgramVersion, "1.3.2"
  std::string programFileName;                            // name and extension, no folder
  std::string machineTag;                                 // from the tuning target and the processor
  std::function<std::tm()> now;                           // local date and time
};

// The running program's build and machine.
MachineTexts SystemMachineTexts();

struct TProcessorRecord;
// The machine tag of a processor record and its tuning target.
std::string MachineTagOf(const TProcessorRecord& record, uint8_t tuningTarget);

}  // namespace strlenbv
