/*
 * Gives two commands one way to load a run's document and one definition of the change rule's
 * options, so that both accept the same files and limits. Loading turns a file error into
 * BadDocument, leaving callers a single exception type to catch for an unreadable file or bad
 * content.
 */
#include "cli/run_documents.h"

#include "app/text_file.h"
#include "platform/regional_formats.h"
#include "results/run_comparison.h"

namespace strlenbv {

RunDocument LoadRunDocument(const std::string& fileName) {
  std::string text;
  try {
    text = LoadText(fileName, kMaxDocumentBytes);
  } catch (const FileError& error) {
    throw BadDocument(error.what());
  }
  return ReadRunDocument(text, fileName);
}

void AddChangeRuleOptions(CLI::App& command, double& thresholdPercent, bool& crossMachine) {
  const std::string most = FormatFixed(kMaxThresholdPercent, 0, ".");
  command
      .add_option_function<double>(
          "--threshold",
          [&thresholdPercent, most](double percent) {
            // Written as a negated range so that NaN is refused too: each comparison with NaN is
            // false, which a plain test for too small or too large would let through.
            if (!(percent >= 0 && percent <= kMaxThresholdPercent))
              throw CLI::ValidationError("--threshold", "give a percentage from 0 to " + most);
            thresholdPercent = percent;
          },
          "A change is shown only when it is larger than PCT percent, from 0 to " + most + " (default " +
              FormatFixed(kDefaultThresholdPercent, 0, ".") + "), and significant (Mann-Whitney U, p < 0.05)")
      ->type_name("PCT");
  command.add_flag(
      "--cross-machine", crossMachine,
      "Compare documents of different machines or builds (processor, instruction sets, operating "
      "system, compiler settings); every line then says \"(cross-machine)\"");
}

}  // namespace strlenbv
