// The workbench: everything the main window owns and does, without a GUI.
//
// The Qt main window and the terminal are views of it: they render its state at each Repaint() and
// turn user input into calls of its commands (ValidateButtonClick, ...). Commands run on one thread.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/candidate_outcome.h"
#include "app/controls.h"
#include "app/machine_texts.h"
#include "app/report_lines.h"
#include "app/run_driver.h"
#include "app/run_log.h"
#include "app/workbench_view.h"
#include "benchmark/sub_benchmark.h"
#include "benchmark/sweep.h"
#include "candidates/registry.h"
#include "platform/counter.h"
#include "platform/regional_formats.h"
#include "platform/watchdog.h"
#include "sysinfo/version_number.h"
#include "validation/isolated_validation.h"
#include "validation/parallel_validation.h"
#include "validation/validation_tests.h"

namespace strlenbv {

constexpr const char* kDesignedCaption =
    "StrLen Benchmark & Validation for Korvex Version " STRLENBV_PROGRAM_VERSION;

class Workbench : public ValidationReporter {
 public:
  // `candidates` is the radio list; tests pass a reduced one.
  explicit Workbench(WorkbenchView& view, std::vector<CandidateRow> candidates = Registry(),
                     HighResolutionCounter& counter = SystemCounter(),
                     const RegionalFormats& formats = ProcessRegionalFormats());

  // Start-up, run logs and the command line.
  // The start-up steps of the main window, in order. Raises "QueryPerformanceFrequency failed" when
  // the counter has no frequency; the steps after it then do not run. `parameters` are the program's
  // command-line parameters: when there is any, the view is asked to post the command-line message,
  // whose handler is HandleCommandLine.
  void FormCreate(std::vector<std::string> parameters = {});
  void FormDestroy() { RunLogLines.clear(); }
  // Switch C deletes the two run logs; B runs Benchmark All, else V Validate All, and then the view
  // ends the program with exit code 0; both run as their buttons do (ButtonRequest). An error of the
  // run is shown in the error box and leaves the program running.
  void HandleCommandLine();
  // Deletes the validation and the benchmark run log where they exist, skipping one that cannot go.
  void DeleteRunLogs();
  // Loads the log (when it exists), adds the header line, the machine line, every report line and an
  // empty line, and saves it whole. An error while the texts are gathered leaves the file as it was.
  void AppendRunLog(RunLogKind kind, const std::string& fileName);
  // The build and machine texts; the system's unless a test sets its own before FormCreate.
  void SetMachineTexts(MachineTexts texts) { machineTexts_ = std::move(texts); }
  std::string MachineTag, ValidationLogName, BenchmarkLogName, ResultsLogName;
  std::vector<std::string> RunLogLines;

  // The radio list "Function Selection".
  const std::vector<CandidateRow>& Candidates() const { return candidates_; }
  int ItemIndex() const { return itemIndex_; }
  // Setting the index by code selects as a click does: the click event runs when the index changes.
  void SetItemIndex(int index);
  // Stores the entry point of the row at the list's index; "Invalid function number" otherwise.
  void FunctionSelectionRadioGroupClick();
  // The display name at the list's current index.
  std::string SelectedName() const;
  // The selected row while StrLenFunction is its entry; otherwise (code that set StrLenFunction
  // itself) an unlisted row of StrLenFunction under the selected name.
  CandidateRow SelectedRow() const;
  // The alignment digit of StrLenFunction: SelectedRow's.
  char SelectedAlignmentDigit() const { return SelectedRow().digit; }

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

  // The one entry of the front ends: `request`'s command over its rows, as the buttons run it (a
  // benchmark in rounds as BenchmarkRounds, a sweep into Sweeps). An error that the command does not
  // catch is shown in the error box (a benchmark of chosen rows once each goes on with the next row);
  // false when one was shown. A stop requested meanwhile ends the run before its next row, and a lone
  // validation at its next test boundary. A validation of one row, and every validation while
  // ShowErrorDialogCheckBox is checked, runs on this thread alone.
  bool Run(const RunRequest& request);
  // What a run button asks Run for: its command over the selected row, or with `all` over every row
  // in list order, Validate All on ValidationJobs worker threads. The window's buttons and the
  // unattended switches run these.
  RunRequest ButtonRequest(RunKind command, bool all) const;
  // How far the run under way is; the view hears every change (WorkbenchView::ShowProgress).
  const RunProgress& Progress() const { return run_.Progress(); }

  // Validation runs.
  // Validate of the selected candidate; a stop requested meanwhile ends it at its next test boundary,
  // its line then saying "Stopped".
  void ValidateButtonClick();
  // On ValidationJobs worker threads, but on this one while ShowErrorDialogCheckBox is checked: the
  // tests' failure messages are shown as they fail, and only this thread's tests show them.
  void ValidateAllButtonClick();
  // The worker threads of Validate All and /V: 0, one per processor the process may run on; 1, this
  // thread alone.
  int ValidationJobs = 1;
  // The time limit of each candidate's validation and benchmark and the isolation of each validation
  // (validation/isolated_validation.h); none by default. A candidate that times out or takes its child
  // process down fails, and its outcome's notices say why ("timed out after 0.2 s").
  CandidateLimits Limits;
  // The observers hear every candidate's outcome of every run, in the order of the lines. Each is
  // added once and must be removed before it goes (ObserverScope does both).
  void AddObserver(CandidateObserver& observer) { observers_.push_back(&observer); }
  void RemoveObserver(CandidateObserver& observer) { std::erase(observers_, &observer); }
  // Parallel validation (workbench_parallel.cpp): Validate of `positions` in turn and Validate All on
  // `jobs` worker threads (0: one per processor the process may run on). The lines are added in list
  // order as each is in order; no message box is shown. Each candidate starts from the generator
  // state the one-thread run would hand it if every earlier candidate passed, and the run leaves the
  // state so too.
  void ValidateInParallel(const std::vector<int>& positions, int jobs);
  void ValidateAllInParallel(int jobs);

  // Benchmark runs and spreads.
  // The ticks of each repetition of the sub-benchmark that ran last.
  std::array<int64_t, RepeatCount> RunTimes{};
  // Workload 1 (short strings) on StrLenFunction, the generator reset to 0 first; workload 2 (long
  // strings) goes on from where workload 1 left the generator. Each returns its score and leaves the
  // last call's result in ResultEdit.
  double RunSubBench1();
  double RunSubBench2();
  // Benchmarks the selected candidate and adds its line, or the failure line on any error.
  void BenchmarkSelected();
  // Ranks the report panel by the number in each line's last field, fastest first.
  void SortReportByBench();
  void UpdateRunSpread();
  void UpdateAlignSpread();
  // Deletes every line whose name equals the name of an earlier line.
  void RemoveDuplicateLines();
  void BenchmarkButtonClick();
  void RunAllBenchmarksButtonClick();
  void BenchTestButtonClick();
  // Interleaved rounds: each of `rounds` rounds benchmarks every row of `positions` once, as the
  // Benchmark button does, in the order RoundOrder(positions.size(), seed, round) gives; each outcome
  // carries its round (1-based). No run log is appended. Ends early, after the candidate under way,
  // when a stop is requested.
  void BenchmarkRounds(const std::vector<int>& positions, int rounds, uint64_t seed);
  void CleanButtonClick();
  void AlignCheckButtonClick();
  // The results of the sweep that ran last (a Run of RunKind::Sweep): the rows' in the order of the
  // request's positions, then the kernels' in theirs; empty when it ended by an error.
  std::vector<CandidateSweep> Sweeps;

  // Any thread may ask the run in progress to stop. Validate All, Benchmark All, Bench Test and the
  // parallel runs then end at their next candidate boundary (the candidate under way finishes) and
  // append no run log; the lines made so far stay. Each of these runs forgets a request made before
  // it started.
  void RequestStop() { run_.RequestStop(); }

  // Small commands.
  void ClearButtonClick() { ReportRichEdit.Clear(); }
  void ClearEditBoxes();

  // Runs a command as the GUI runs a click: an error that the command does not catch is shown in the
  // error box and the program goes on. Returns false when it showed one.
  bool RunCommand(const std::function<void()>& command);

  WorkbenchView& View() { return view_; }
  HighResolutionCounter& Counter() { return counter_; }

  // ValidationReporter.
  bool ShowErrorDialog() const override { return ShowErrorDialogCheckBox.checked; }
  void ShowFailureMessage(const std::string& text) override { view_.ShowMessageBox("Error", text); }

 private:
  // The outcome of the selected candidate before its run: index, name and digit; failed until the run
  // says otherwise.
  CandidateOutcome SelectedOutcome(CandidateRun run) const;
  // Hands the outcome to the observers, then adds its line.
  void AddOutcome(const CandidateOutcome& outcome);
  // Tells the observers that `name` did not take the time-limit signal; safe on the watchdog's thread,
  // since it holds its own copy of the observer list.
  std::function<void()> UnresponsiveAction(const std::string& name) const;
  // Parallel validation: the workers' validation of the rows at `positions`, and the outcome of the
  // k-th, with its line.
  CandidateValidation WithinLimits(const std::vector<int>& positions) const;
  void AddParallelOutcome(const ParallelValidation& validation, size_t k, ValidationOutcome outcome);
  // Both parallel runs: the rows at `positions` on `jobs` workers under `button`'s "Running", with
  // `showsElapsed` the run's time in RunTimeEdit after each candidate; false when a stop ended it early.
  bool ValidateOnWorkers(const std::vector<int>& positions, int jobs, Button& button, bool showsElapsed);
  // Validates the selected candidate and adds its outcome. A fault thrown on by tests 14 to 17 or by a
  // report's repeated call fails it and gives false: the runs then leave their elapsed time as it was.
  bool ValidateSelected();
  // When the selected row's routine cannot run on this processor: adds the line that says why for a run
  // of kind `run` ("name<TAB>digit<TAB>needs ..." for a validation or an audit, a benchmark line with
  // 9999 scores for a benchmark; no outcome: the observers, the results documents and the exit status do
  // not count it) and gives true.
  bool AddedNotRunLine(CandidateRun run);
  // Validate All on `jobs` threads (1: this one).
  void ValidateAll(int jobs);
  // The contract audit of the selected candidate, its line and its outcome.
  void AuditSelected();
  // A sweep of the rows at `positions` (benchmark/sweep.h) under the run's time limit; each
  // candidate's outcome goes to the observers, a failure with its point as a notice, and no line to
  // the report panel (the caller makes the points' lines from the results). The `kernels` (the tool's
  // own routines: the load limit, the harness floor) are swept after the rows, in the same rounds, and
  // come last in the results, named as given; they have no outcome and are no step of the run.
  std::vector<CandidateSweep> SweepRows(const std::vector<int>& positions, const SweepSettings& settings,
                                        const std::vector<SweepKernel>& kernels);
  // Validate All ends by appending the report panel to the validation run log.
  void AppendValidationRunLog();
  // Benchmark runs and spreads: Benchmark All ends by appending the panel to the benchmark run log.
  void AppendBenchmarkRunLog();
  // `before`: the repetitions of the workloads before this one, for the progress.
  double RunSubBench(const Workload& workload, int before);
  // A run that can be stopped asks before each candidate (RunDriver::Begin forgets an earlier request).
  bool StopRequested() const { return run_.StopRequested(); }

  WorkbenchView& view_;
  std::vector<CandidateRow> candidates_;
  HighResolutionCounter& counter_;
  const RegionalFormats& formats_;
  int itemIndex_ = 0;
  std::optional<MachineTexts> machineTexts_;
  std::vector<std::string> parameters_;
  RunDriver run_;
  int benchmarkRound_ = 0;  // the round of BenchmarkRounds under way; 0 outside one
  std::vector<CandidateObserver*> observers_;
};

// Adds an observer to a workbench for the life of the scope.
class ObserverScope {
 public:
  ObserverScope(Workbench& workbench, CandidateObserver& observer)
      : workbench_(workbench), observer_(observer) {
    workbench_.AddObserver(observer_);
  }
  ~ObserverScope() { workbench_.RemoveObserver(observer_); }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;

 private:
  Workbench& workbench_;
  CandidateObserver& observer_;
};

// Captions a button "Running" and has the view show it at once; restores the caption on every exit of
// the handler.
class RunningCaption {
 public:
  RunningCaption(Button& button, WorkbenchView& view) : button_(button), idle_(button.caption) {
    button_.caption = "Running";
    view.ShowRunning();
  }
  ~RunningCaption() { button_.caption = idle_; }
  RunningCaption(const RunningCaption&) = delete;
  RunningCaption& operator=(const RunningCaption&) = delete;

 private:
  Button& button_;
  std::string idle_;
};

}  // namespace strlenbv
