#include "cli/results_option.h"

#include <stdexcept>

#include "app/results_document.h"
#include "app/text_file.h"
#include "cli/timing_noise_check.h"
#include "platform/file_name.h"
#include "platform/files.h"

namespace strlenbv {

void AddJsonOption(CLI::App& command, std::string& fileName) {
  command
      .add_option(
          "--json", fileName,
          "Also write the run's results as one JSON document to FILE (replaced whole at the end of the "
          "run; see docs/results-json.md)")
      ->type_name("FILE");
}

void RecordResults(CommandRun& run, const std::string& commandName, const std::string& fileName,
                   std::shared_ptr<const std::optional<RoundsSettings>> rounds) {
  if (fileName.empty()) return;
  run = [inner = run, commandName, fileName, rounds](CliContext& context) {
    return RunWithResults(
        context.workbench, commandName, fileName, [&] { return inner(context); },
        [&]() -> nlohmann::ordered_json {
          if (!context.noiseWatch) return nullptr;
          return TimingEnvironmentJson(*context.noiseWatch);
        },
        rounds.get());
  };
}

void CheckOutputFileWritable(const std::string& option, const std::string& fileName) {
  const std::string named = option + " \"" + fileName + "\": ";
  if (fileName.empty() || IsPathSeparator(fileName.back()) || IsFolder(fileName))
    throw std::invalid_argument(named + "a file name is needed, not a folder");
  const std::string folder = FolderOf(fileName);
  if (!IsFolder(folder)) throw std::invalid_argument(named + "the folder \"" + folder + "\" does not exist");
  if (CheckFolderWritable(folder) != 0)
    throw std::invalid_argument(named + "the folder \"" + folder + "\" is not writable");
  try {
    CheckReplaceable(fileName);
  } catch (const FileError& error) {
    throw std::invalid_argument(option + ": " + error.what());
  }
}

}  // namespace strlenbv
