// What compare and report share: reading a run's document through the one reader, and the options of
// the change rule.
#pragma once

#include <string>

#include "cli/commands.h"
#include "results/run_document.h"

namespace strlenbv {

// The file's document (at most kMaxDocumentBytes, a regular file); raises BadDocument naming the file.
RunDocument LoadRunDocument(const std::string& fileName);

// --threshold PCT (0 to kMaxThresholdPercent) and --cross-machine.
void AddChangeRuleOptions(CLI::App& command, double& thresholdPercent, bool& crossMachine);

}  // namespace strlenbv
