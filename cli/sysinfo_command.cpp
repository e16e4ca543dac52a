// strlenbv-cli sysinfo: what the tool knows about the build and the machine.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "sysinfo/build_texts.h"
#include "sysinfo/caption.h"
#include "sysinfo/instruction_sets.h"
#include "sysinfo/os_description.h"
#include "sysinfo/processor_description.h"
#include "sysinfo/processor_record.h"
#include "sysinfo/program_version.h"

namespace strlenbv {
namespace {

void Line(const char* label, const std::string& value) {
  std::printf("%-24s %s\n", label, value.c_str());
}

std::string Number(unsigned value) {
  return std::to_string(value);
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string FeatureNames(const TProcessorRecord& r) {
  static constexpr const char* kNames[] = {"FPU",  "TSC",    "CX8",      "SEP",  "CMOV",    "MMX",
                                           "FXSR", "SSE",    "SSE2",     "SSE3", "MONITOR", "CX16",
                                           "LM",   "MMXEXT", "3DNOWEXT", "3DNOW"};
  std::string names;
  for (int bit = 0; bit < 16; ++bit) {
    if (r.Has(static_cast<Feature>(bit))) names += std::string(names.empty() ? "" : " ") + kNames[bit];
  }
  return names;
}

int ShowSystemInfo(CliContext& context) {
  const TProcessorRecord& r = ProcessorRecord();
  Line("Caption:", WindowCaption(kDesignedCaption));
  // The description measures the clock (about three quarters of a second) and may raise.
  Line("Processor:", ProcessorDescription());
  Line("Instruction sets:", VendorAndInstructionSets());
  Line("Tuning target:", TargetNames[TuningTarget()]);
  Line("Operating system:", OperatingSystemDescription());
  Line("Program version:", ProgramVersion());
  Line("Compiler:", CompilerDescription());
  Line("Compiler settings:", CompilerSettingsDescription());
  Line("VendorIndex:", Number(r.VendorIndex) + " (" + VendorNames[r.VendorIndex] + ")");
  Line("ProcessorSignature:", Hex(r.ProcessorSignature, 8));
  Line("Family:", Number(r.Family));
  Line("Model:", Number(r.Model));
  Line("BaseModel:", Number(r.BaseModel));
  Line("L1CodeCacheKB:", Number(r.L1CodeCacheKB));
  Line("L1DataCacheKB:", Number(r.L1DataCacheKB));
  Line("L2CacheKB:", Number(r.L2CacheKB));
  Line("L3CacheKB:", Number(r.L3CacheKB));
  Line("FeatureSet:", Hex(r.FeatureSet, 4) + " " + FeatureNames(r));
  (void)context;
  return kExitPassed;
}

}  // namespace

void AddSysinfoCommand(CLI::App& app, CommandRun& run) {
  CLI::App* sysinfo = app.add_subcommand(
      "sysinfo",
      "Show the caption, the processor description, the operating system, the version and compiler "
      "texts and the processor record");
  sysinfo->callback([&run] { run = ShowSystemInfo; });
}

}  // namespace strlenbv
