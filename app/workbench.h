// The workbench: everything the main window owns and does, without a GUI.
//
// The Qt main window and the terminal are views of it: they render its state at each Repaint() and
// turn user input into calls of its commands (ValidateButtonClick, ...). Commands run on one thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/report_lines.h"
#include "app/workbench_view.h"
#include "candidates/registry.h"
#include "platform/counter.h"
#include "platform/regional_formats.h"
#include "validation/validation_tests.h"

namespace strlenbv {

constexpr const char* kDesignedCaption = "StrLen Benchmark & Validation for Korvex Version 1.3.2";

class Workbench : public ValidationReporter {
 public:
  // `candidates` is the radio list; tests pass a reduced one.
  explicit Workbench(WorkbenchView& view, std::vector<CandidateRow> candidates = Registry(),
                     HighResolutionCounter& counter = SystemCounter(),
                     const RegionalFormats& formats = ProcessRegionalFormats());

  // The start-up steps of the main window, in order. Raises "QueryPerformanceFrequency failed" when
  // the counter has no frequency; the steps after it then do not run.
  void FormCreate();

  // The radio list "Function Selection".
  const std::vector<CandidateRow>& Candidates() const { return candidates_; }
  int ItemIndex() const { return itemIndex_; }
  // Setting the index by code selects as a click does: the click event runs when the index changes.
  void SetItemIndex(int index);
  // Stores the entry point of the row at the list's index; "Invalid function number" otherwise.
  void FunctionSelectionRadioGroupClick();
  // The display name at the list's current index.
  std::string SelectedName() const;

  // The selected candidate; every validation and benchmark calls it through this.
  TStrLenFunction StrLenFunction = nullptr;

  // Controls.
  ReportLines ReportRichEdit;
  EditBox AlignCheckEdit, RunTimeEdit, SpreadBench1Edit, SpreadBench2Edit, FunctionNameEdit,
      MaxSpreadBenchPercentageEdit, AlignSpreadBench1Edit, AlignSpreadBench2Edit,
      AlignMaxSpreadBenchPercentageEdit, AlignFunctionName1Edit, AlignFunctionName2Edit;
  EditBox ResultEdit{{}, EditColour::Normal};
  Button ValidateButton{"Validate"}, BenchmarkButton{"Benchmark"}, ValidateAllButton{"Validate All"},
      RunAllBenchmarksButton{"Benchmark All"}, BenchTestButton{"Bench Test"}, AlignCheckButton{"Align Check"},
      ClearButton{"Clear"}, CleanButton{"Clean"};
  CheckBox ShowErrorDialogCheckBox;
  std::string Caption = kDesignedCaption;

  // Ticks per second of the high-resolution counter, read at start-up.
  int64_t CounterFrequency = 0;

  // Validation runs.
  void ValidateButtonClick();
  void ValidateAllButtonClick();

  // Small commands.
  void ClearButtonClick() { ReportRichEdit.Clear(); }
  void ClearEditBoxes();

  // Runs a command as the GUI runs a click: an error that the command does not catch is shown in the
  // error box and the program goes on. Returns false when it showed one.
  bool RunCommand(const std::function<void()>& command);

  WorkbenchView& View() { return view_; }
  HighResolutionCounter& Counter() { return counter_; }
  const RegionalFormats& Formats() const { return formats_; }

  // ValidationReporter.
  bool ShowErrorDialog() const override { return ShowErrorDialogCheckBox.checked; }
  void ShowFailureMessage(const std::string& text) override { view_.ShowMessageBox("Error", text); }

 private:
  // The validation line "name<TAB>digit<TAB>Passed|Failed".
  void AddValidationLine(const std::string& name, char digit, bool passed);
  // Validates the selected candidate and adds its line; exceptions of the tests pass through.
  void ValidateSelected();
  // Validate All ends by appending the report panel to the validation run log.
  void AppendValidationRunLog();

  WorkbenchView& view_;
  std::vector<CandidateRow> candidates_;
  HighResolutionCounter& counter_;
  const RegionalFormats& formats_;
  int itemIndex_ = 0;
};

// Restores a button's caption on every exit of the handler that set it to "Running".
class RunningCaption {
 public:
  explicit RunningCaption(Button& button) : button_(button), idle_(button.caption) { button_.caption = "Running"; }
  ~RunningCaption() { button_.caption = idle_; }
  RunningCaption(const RunningCaption&) = delete;
  RunningCaption& operator=(const RunningCaption&) = delete;

 private:
  Button& button_;
  std::string idle_;
};

}  // namespace strlenbv
