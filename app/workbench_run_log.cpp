// Appending a run to its run log.
#include "app/text_file.h"
#include "app/workbench.h"
#include "platform/files.h"
#include "platform/regional_formats.h"

namespace strlenbv {

void Workbench::AppendRunLog(RunLogKind kind, const std::string& fileName) {
  if (!machineTexts_) machineTexts_ = SystemMachineTexts();
  const MachineTexts& texts = *machineTexts_;
  // Before the load: a FIFO would block it, and a device or a folder is never replaced.
  CheckRegularOrMissing(fileName);
  // Another process appending meanwhile would lose this entry or its own.
  const TextFileLock lock(fileName);
  FileFacts existing;
  if (InspectFile(fileName, existing) == 0 && existing.kind != FileKind::Missing) {
    RunLogLines = LoadTextLines(fileName);
  } else {
    RunLogLines.clear();
  }
  // The clock is read once: the date and the time text come from the same moment.
  const std::tm now = texts.now();
  RunLogHeader header{FormatShortDate(formats_, now),
                      FormatLongTime(formats_, now.tm_hour, now.tm_min, now.tm_sec), texts.programFileName,
                      texts.programVersion, texts.compilerSettings};
  RunLogLines.push_back(RunLogHeaderLine(kind, header));
  // The descriptions can raise; the file is only written after all of them are made.
  RunLogLines.push_back(
      RunLogMachineLine(texts.operatingSystem(), texts.processor(), texts.vendorAndInstructionSets()));
  RunLogLines.insert(RunLogLines.end(), ReportRichEdit.Lines().begin(), ReportRichEdit.Lines().end());
  RunLogLines.emplace_back();
  SaveTextLines(fileName, RunLogLines);
}

void Workbench::AppendValidationRunLog() {
  AppendRunLog(RunLogKind::Validation, ValidationLogName);
}

void Workbench::AppendBenchmarkRunLog() {
  AppendRunLog(RunLogKind::Benchmark, BenchmarkLogName);
}

}  // namespace strlenbv
