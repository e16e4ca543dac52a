// --json FILE on validate, bench and benchtest: the run's results document (app/results_document.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/results_document.h"

#include "cli/commands.h"

namespace strlenbv {

void AddJsonOption(CLI::App& command, std::string& fileName);

// Wraps a chosen subcommand's `run` so that it writes its document, as `commandName`, to `fileName`;
// nothing when that is empty. A timed command's document records the timing-noise checks.
// A run of rounds fills `rounds` in as it starts; the document then records them.
void RecordResults(CommandRun& run, const std::string& commandName, const std::string& fileName,
                   std::shared_ptr<const std::optional<RoundsSettings>> rounds = nullptr);

// Raises std::invalid_argument naming `option` (as "--svg") when `fileName` cannot be written after the
// run: its folder is missing or not writable, or it names a folder, a device, a FIFO or a file this
// process may not write. For every output file of a command, before the work.
void CheckOutputFileWritable(const std::string& option, const std::string& fileName);

}  // namespace strlenbv
