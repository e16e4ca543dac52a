// --json FILE on validate, bench and benchtest: the run's results document (app/results_document.h).
#pragma once

#include <string>

#include "cli/commands.h"

namespace strlenbv {

void AddJsonOption(CLI::App& command, std::string& fileName);

// Wraps a chosen subcommand's `run` so that it writes its document, as `commandName`, to `fileName`;
// nothing when that is empty. A timed command's document records the timing-noise checks.
void RecordResults(CommandRun& run, const std::string& commandName, const std::string& fileName);

}  // namespace strlenbv
