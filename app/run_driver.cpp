/*
 * Keeps one progress record for the run under way and passes it to the view. Begin and End count
 * nesting, so only the outermost run resets the record, counts candidates and marks the end.
 * Reports from inside a candidate go through a time limit in Show, while boundaries are shown at
 * once.
 */
#include "app/run_driver.h"

namespace strlenbv {
namespace {

constexpr auto kShowEvery = std::chrono::milliseconds(100);

}  // namespace

void RunDriver::Begin(RunKind command, int total, bool stopsBetweenTests) {
  if (++depth_ > 1) return;
  stop_ = false;
  stopsBetweenTests_ = stopsBetweenTests;
  progress_ = RunProgress{};
  progress_.command = command;
  progress_.total = total;
  start_ = std::chrono::steady_clock::now();
  Show(true);
}

void RunDriver::End() {
  if (--depth_ > 0) return;
  progress_.ended = true;
  Show(true);
}

void RunDriver::Starting(const std::string& name) {
  if (!Outermost()) return;
  progress_.current = name;
  progress_.test = progress_.testPercent = 0;
  progress_.repetition = progress_.repetitions = 0;
  Show(true);
}

void RunDriver::Finished() {
  if (!Outermost()) return;
  // The test and repetition counts stay until the next candidate starts: what a stopped validation did.
  ++progress_.done;
  Show(true);
}

void RunDriver::RepetitionDone(int done, int of) {
  // Unlike Starting and Finished, this accepts nested runs, so a benchmark inside an outer run
  // still shows its repetitions.
  if (depth_ == 0) return;
  progress_.repetition = done;
  progress_.repetitions = of;
  Show(false);
}

void RunDriver::PointsMeasured(long long points, long long total) {
  if (depth_ == 0) return;
  progress_.points = points;
  progress_.pointsTotal = total;
  Show(false);
}

void RunDriver::TestAdvanced(int number, long long done, long long total) {
  if (depth_ == 0) return;
  const bool newTest = number != progress_.test;
  progress_.test = number;
  // Whole percent, rounded down: 2 of 3 gives 66. A total of 0 gives 0 instead of a division by
  // zero.
  progress_.testPercent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
  Show(newTest);
}

bool RunDriver::StopBeforeTest(int /*number*/) {
  return stopsBetweenTests_ && stop_;
}

void RunDriver::Show(bool now) {
  const auto time = std::chrono::steady_clock::now();
  if (!now && time - shown_ < kShowEvery) return;
  // Forced updates also restart the interval, so an unforced one right after them is dropped.
  shown_ = time;
  progress_.seconds = std::chrono::duration<double>(time - start_).count();
  view_.ShowProgress(progress_);
}

}  // namespace strlenbv
