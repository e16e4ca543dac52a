#include "app/panel_report.h"

#include <ctime>

#include "report/html_report.h"
#include "report/panel_runs.h"

namespace strlenbv {

std::string PanelHtmlReport(const std::vector<std::string>& lines, const MachineTexts& texts) {
  ReportRun head;
  head.source = "the report panel";
  head.processor = texts.processor ? texts.processor() : "";
  head.description = {
      {"Program", "StrLenBV " + texts.programVersion + " (" + texts.programFileName + ")"},
      {"Compiler settings", texts.compilerSettings},
      {"Processor", head.processor},
      {"Instruction sets", texts.vendorAndInstructionSets ? texts.vendorAndInstructionSets() : ""},
      {"Operating system", texts.operatingSystem ? texts.operatingSystem() : ""},
  };
  if (texts.now) {
    const std::tm now = texts.now();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &now);
    head.description.emplace_back("Saved", stamp);
  }
  // The change between two runs is the panel's own ranking's business: a single panel has no before.
  return HtmlReport(RunsFromReportLines(lines, head));
}

}  // namespace strlenbv
