// The benchmark runs: Benchmark, Benchmark All and Bench Test with their ranking, the spread
// analyses, Clean and Align Check.
#include <chrono>
#include <string>

#include "app/workbench.h"
#include "benchmark/benchmark_lines.h"
#include "benchmark/line_cleanup.h"
#include "benchmark/ranking.h"
#include "benchmark/spreads.h"
#include "benchmark/statistics.h"
#include "candidates/random_state.h"
#include "platform/fault_guard.h"
#include "platform/regional_formats.h"
#include "validation/isolated_validation.h"

namespace strlenbv {
namespace {

EditColour SpreadColour(double spread) {
  if (spread > 2.0) return EditColour::Red;
  if (spread > 1.0) return EditColour::Yellow;
  return EditColour::Green;
}

// What the exception being handled says: a fault's kind and place, or an error's text.
std::string CurrentFailureReason() {
  try {
    throw;
  } catch (const CandidateFault& fault) {
    return FaultReason(fault.info());
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "";
  }
}

}  // namespace

double Workbench::RunSubBench(const Workload& workload, int before) {
  const SubBenchmarkResult result =
      RunSubBenchmark(StrLenFunction, workload, counter_, CounterFrequency, RunTimes, RandomState,
                      [this, before](int done) { run_.RepetitionDone(before + done, 2 * RepeatCount); });
  ResultEdit.text = std::to_string(result.lastResult);
  return result.score;
}

double Workbench::RunSubBench1() {
  // Every benchmark of every candidate sees the same string starts: only this resets the generator.
  RandomState = 0;
  return RunSubBench(Workload1(), 0);
}

double Workbench::RunSubBench2() {
  return RunSubBench(Workload2(), RepeatCount);
}

void Workbench::BenchmarkSelected() {
  CandidateOutcome outcome = SelectedOutcome(CandidateRun::Benchmark);
  outcome.round = benchmarkRound_;
  CandidateNotes notes;
  const CandidateListener listener = NotingListener(notes, UnresponsiveAction(outcome.name));
  RestoreSignalProtection();
  {
    CandidateDeadline deadline(Limits.timeoutSeconds, listener.unresponsive);
    try {
      view_.Repaint();
      CandidateOutcome::Timing timing;
      timing.subBench1 = RunSubBench1();
      timing.runTimes1 = RunTimes;  // workload 2 overwrites them
      timing.subBench2 = RunSubBench2();
      timing.runTimes2 = RunTimes;
      outcome.timing = timing;
      outcome.failed = false;
    } catch (...) {
      // A counter failure or a fault of the candidate: the failure line, its reason for the terminal,
      // and the run goes on.
      if (deadline.Expired()) {
        listener.notice(TimedOutNotice(*Limits.timeoutSeconds));
      } else {
        outcome.failure = CurrentFailureReason();
      }
    }
  }
  // A candidate that took the fault handlers away fails, and the next one runs protected again.
  if (!KeptSignalProtection(listener.notice)) {
    outcome.failed = true;
    outcome.timing.reset();
  }
  outcome.notices = std::move(notes.notices);
  // Outside the guard, so that an error of an observer is no failure line.
  AddOutcome(outcome);
  if (!outcome.failed) view_.Repaint();
}

void Workbench::SortReportByBench() {
  const std::vector<int> order = RankingOrder(ReportRichEdit.Lines(), formats_.decimalSeparator);
  ApplyOrder(order, [this](int a, int b) { ReportRichEdit.Exchange(a, b); });
}

void Workbench::UpdateRunSpread() {
  if (ReportRichEdit.Count() < 2) return;
  for (EditBox* edit :
       {&SpreadBench1Edit, &SpreadBench2Edit, &FunctionNameEdit, &MaxSpreadBenchPercentageEdit}) {
    edit->text.clear();
  }
  MaxSpreadBenchPercentageEdit.colour = EditColour::InfoTip;
  const auto pair = MaxRunSpread(ReportRichEdit.Lines(), formats_.decimalSeparator);
  if (!pair) return;
  SpreadBench1Edit.text = pair->text1;
  SpreadBench2Edit.text = pair->text2;
  FunctionNameEdit.text = pair->name1;
  MaxSpreadBenchPercentageEdit.text = FormatFixed(pair->spread, 1, formats_.decimalSeparator);
  // The colour follows the unrounded spread: 1.98 shows as 2.0 on yellow.
  MaxSpreadBenchPercentageEdit.colour = SpreadColour(pair->spread);
  view_.Repaint();
}

void Workbench::UpdateAlignSpread() {
  if (ReportRichEdit.Count() < 2) return;
  for (EditBox* edit : {&AlignSpreadBench1Edit, &AlignSpreadBench2Edit, &AlignMaxSpreadBenchPercentageEdit,
                        &AlignFunctionName1Edit, &AlignFunctionName2Edit}) {
    edit->text.clear();
  }
  const auto pair = MaxAlignSpread(ReportRichEdit.Lines(), formats_.decimalSeparator);
  if (!pair) return;
  AlignSpreadBench1Edit.text = pair->text1;
  AlignSpreadBench2Edit.text = pair->text2;
  AlignMaxSpreadBenchPercentageEdit.text = FormatFixed(pair->spread, 1, formats_.decimalSeparator);
  AlignFunctionName1Edit.text = pair->name1;
  AlignFunctionName2Edit.text = pair->name2;
  view_.Repaint();
}

void Workbench::RemoveDuplicateLines() {
  const std::vector<int> duplicates = DuplicateLines(ReportRichEdit.Lines());
  for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) ReportRichEdit.Delete(*it);
}

void Workbench::BenchmarkButtonClick() {
  // An error of the sort or of a spread leaves the handler; the caption is restored on that exit too.
  RunningCaption running(BenchmarkButton, view_);
  const RunScope scope(run_, RunKind::Bench, 1);
  run_.Starting(SelectedName());
  BenchmarkSelected();
  if (ReportRichEdit.Count() >= 2) SortReportByBench();
  UpdateRunSpread();
  UpdateAlignSpread();
  run_.Finished();
}

void Workbench::RunAllBenchmarksButtonClick() {
  {
    RunningCaption running(RunAllBenchmarksButton, view_);
    const int n = static_cast<int>(candidates_.size());
    const RunScope scope(run_, RunKind::Bench, n);
    const auto start = std::chrono::steady_clock::now();
    view_.Repaint();
    for (int i = 0; i < n; ++i) {
      if (StopRequested()) return;
      SetItemIndex(i);
      run_.Starting(SelectedName());
      BenchmarkSelected();
      UpdateRunSpread();
      UpdateAlignSpread();
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      RunTimeEdit.text = FormatElapsed(formats_, elapsed.count());
      if (ReportRichEdit.Count() >= 2) SortReportByBench();
      run_.Finished();
      view_.ScrollReportToTop();
    }
  }
  RunAllBenchmarksButton.caption = "Run All";
  AppendBenchmarkRunLog();
}

void Workbench::BenchTestButtonClick() {
  RunningCaption running(BenchTestButton, view_);
  const int n = static_cast<int>(candidates_.size());
  const RunScope scope(run_, RunKind::BenchTest, 2 * (n + 1));
  view_.Repaint();
  // Each step benchmarks as the Benchmark button does; the run counts the steps.
  const auto step = [this](int index) {
    SetItemIndex(index);
    run_.Starting(SelectedName());
    BenchmarkButtonClick();
    run_.Finished();
    view_.Repaint();
  };
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      if (StopRequested()) return;
      step(i);
    }
    if (StopRequested()) return;
    step(pass);
  }
}

void Workbench::BenchmarkRounds(const std::vector<int>& positions, int rounds, uint64_t seed) {
  const RunScope scope(run_, RunKind::Bench, static_cast<int>(positions.size()) * rounds);
  // The round number goes back to 0 on every exit, an error of a spread's included.
  struct RoundReset {
    int& round;
    ~RoundReset() { round = 0; }
  } reset{benchmarkRound_};
  for (int round = 1; round <= rounds; ++round) {
    for (int k : RoundOrder(static_cast<int>(positions.size()), seed, round)) {
      if (StopRequested()) return;
      benchmarkRound_ = round;
      SetItemIndex(positions[k]);
      run_.Starting(SelectedName());
      // Each benchmark starts from the generator state 0, so the order leaves its calls as they are.
      BenchmarkButtonClick();
      run_.Finished();
      view_.Repaint();
    }
  }
}

void Workbench::CleanButtonClick() {
  RemoveDuplicateLines();
  UpdateRunSpread();
}

void Workbench::AlignCheckButtonClick() {
  AlignCheckEdit.text.clear();
  AlignCheckEdit.colour = EditColour::Green;
  view_.Repaint();
  const int n = static_cast<int>(candidates_.size());
  const RunScope scope(run_, RunKind::AlignCheck, n);
  for (int i = 0; i < n; ++i) {
    SetItemIndex(i);
    ReportRichEdit.Add(SelectedName() + '\t' + SelectedAlignmentDigit());
    run_.Finished();
  }
  if (const auto stem = SharedAlignment(ReportRichEdit.Lines())) {
    AlignCheckEdit.text = *stem;
    AlignCheckEdit.colour = EditColour::Red;
  }
}

}  // namespace strlenbv
