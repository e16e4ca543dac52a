// Start-up of the main window and the unattended command-line modes.
#include <cstdio>
#include <stdexcept>

#include "app/command_line_switches.h"
#include "app/workbench.h"
#include "platform/files.h"

namespace strlenbv {
namespace {

constexpr int kTabStopPoints[] = {95, 125, 170, 225};

}  // namespace

void Workbench::FormCreate(std::vector<std::string> parameters) {
  parameters_ = std::move(parameters);
  ClearEditBoxes();
  ReportRichEdit.Clear();
  view_.SetTabStops(kTabStopPoints);
  FunctionSelectionRadioGroupClick();
  if (!counter_.QueryFrequency(CounterFrequency))
    throw std::runtime_error("QueryPerformanceFrequency failed");
  // RunTimes and the two benchmark strings are static storage of their final size and content.
  if (!machineTexts_) machineTexts_ = SystemMachineTexts();
  Caption = machineTexts_->caption();
  MachineTag = machineTexts_->machineTag;
  const RunLogNames names = ComposeRunLogNames(machineTexts_->programVersion, MachineTag);
  ValidationLogName = names.validation;
  BenchmarkLogName = names.benchmark;
  ResultsLogName = names.results;
  RunLogLines.clear();
  if (!parameters_.empty()) view_.PostCommandLineMessage();
}

void Workbench::DeleteRunLogs() {
  // A log that cannot be deleted (in use, no right) is skipped: the next run appends to it.
  for (const std::string* name : {&ValidationLogName, &BenchmarkLogName}) RemoveFile(*name);
}

void Workbench::HandleCommandLine() {
  const CommandLineSwitches switches = ParseCommandLineSwitches(parameters_);
  if (switches.deleteLogs) DeleteRunLogs();
  if (!switches.benchmarkAll && !switches.validateAll) return;
  view_.PrepareUnattendedRun();
  // As the button runs it; an error of the run is shown, and the program goes on.
  if (!Run(ButtonRequest(switches.benchmarkAll ? RunKind::Bench : RunKind::Validate, true))) return;
  view_.EndProgram(0);
}

}  // namespace strlenbv
