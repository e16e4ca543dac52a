#include "cli/results_option.h"

#include "app/results_document.h"
#include "cli/timing_noise_check.h"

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

}  // namespace strlenbv
