#include "app/run_log.h"

#include <cstdio>

namespace strlenbv {
namespace {

constexpr const char* kProgramName = "StrLen";

std::string Quoted(const std::string& text) {
  return '"' + text + '"';
}

std::string Format(const char* pattern, const std::string& version, const std::string& tag) {
  const int size = std::snprintf(nullptr, 0, pattern, kProgramName, version.c_str(), tag.c_str());
  std::string text(static_cast<size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, kProgramName, version.c_str(), tag.c_str());
  return text;
}

}  // namespace

std::string RunLogHeaderLine(RunLogKind kind, const RunLogHeader& header) {
  const char* version = kind == RunLogKind::Validation ? " validation version " : " benchmark version ";
  return "[" + header.date + " " + header.time + "] Running " + Quoted(header.programFileName) + version +
         header.programVersion + " with compiler settings: " + Quoted(header.compilerSettings) + ".";
}

std::string RunLogMachineLine(const std::string& operatingSystem, const std::string& processor,
                              const std::string& vendorAndInstructionSets) {
  return "OS: " + Quoted(operatingSystem) + ". CPU :" + Quoted(processor + " / " + vendorAndInstructionSets) +
         ".";
}

std::string ComposeMachineTag(int tuningTarget, const std::string& targetName, const std::string& vendorName,
                              int family, int model) {
  if (tuningTarget > 4) return targetName;
  const std::string pattern = "%s_%s_F%d_M%d";
  const int size =
      std::snprintf(nullptr, 0, pattern.c_str(), targetName.c_str(), vendorName.c_str(), family, model);
  std::string tag(static_cast<size_t>(size), '\0');
  std::snprintf(tag.data(), tag.size() + 1, pattern.c_str(), targetName.c_str(), vendorName.c_str(), family,
                model);
  return tag;
}

RunLogNames ComposeRunLogNames(const std::string& programVersion, const std::string& machineTag) {
  return {Format("%s_%s_Validation_%s.txt", programVersion, machineTag),
          Format("%s_%s_Benchmark_%s.txt", programVersion, machineTag),
          Format("%s_%s_Results_%s.txt", programVersion, machineTag)};
}

}  // namespace strlenbv
