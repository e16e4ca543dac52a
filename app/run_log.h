// The run logs: per-machine text files to which Validate All and Benchmark All append every run.
#pragma once

#include <string>

namespace strlenbv {

enum class RunLogKind { Validation, Benchmark };

// The texts of an entry's header and machine lines, gathered from the clock and the system.
struct RunLogHeader {
  std::string date;  // short date format
  std::string time;  // long time format
  std::string programFileName;
  std::string programVersion;  // "1.3.2"
  std::string compilerSettings;
};

// "[date time] Running "program" validation version 1.3.2 with compiler settings: "R- Q- O+"."
std::string RunLogHeaderLine(RunLogKind kind, const RunLogHeader& header);

// "OS: "os". CPU :"processor / vendor and sets"."
std::string RunLogMachineLine(const std::string& operatingSystem, const std::string& processor,
                              const std::string& vendorAndInstructionSets);

// The tag of this machine in the log names: the target's name alone for a target of one processor
// design (above 4), otherwise "%s_%s_F%d_M%d" of target, vendor, family and model.
std::string ComposeMachineTag(int tuningTarget, const std::string& targetName, const std::string& vendorName,
                              int family, int model);

struct RunLogNames {
  std::string validation;  // "StrLen_1.3.2_Validation_<tag>.txt"
  std::string benchmark;
  std::string results;
};

RunLogNames ComposeRunLogNames(const std::string& programVersion, const std::string& machineTag);

}  // namespace strlenbv
