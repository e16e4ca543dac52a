#include "validation/parallel_validation.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>

#include "candidates/random_state.h"
#include "platform/fault_guard.h"
#include "platform/threads.h"
#include "platform/x87.h"
#include "validation/draw_replay.h"

namespace strlenbv {
namespace {

// Message boxes belong to the sequential run: a worker never shows one.
class SilentReporter : public ValidationReporter {
 public:
  bool ShowErrorDialog() const override { return false; }
  void ShowFailureMessage(const std::string&) override {}
};

struct FloatingPointReset {
  ~FloatingPointReset() { ResetFloatingPointState(); }
};

// The tests in order, stopping at the first that fails; the floating-point unit is reset after them.
bool RunTestsInOrder(TStrLenFunction candidate, ValidationReporter& reporter, std::span<const int> tests) {
  FloatingPointReset reset;
  ValidationTests validation(candidate, reporter);
  for (int number : tests) {
    if (!validation.RunTest(number)) return false;
  }
  return true;
}

}  // namespace

std::span<const int> AllValidationTests() {
  static const std::array<int, kValidationTestCount> kAll = [] {
    std::array<int, kValidationTestCount> all{};
    std::iota(all.begin(), all.end(), 1);
    return all;
  }();
  return kAll;
}

int WorkerCount(int requested, size_t candidates) {
  if (requested < 0) throw std::invalid_argument("the number of jobs cannot be negative");
  const size_t wanted = requested == 0 ? AllowedProcessors().size() : static_cast<size_t>(requested);
  return static_cast<int>(std::max<size_t>(1, std::min(wanted, candidates)));
}

ParallelValidation::ParallelValidation(std::vector<TStrLenFunction> candidates, uint32_t startState,
                                       int workers, std::span<const int> tests, CandidateValidation validate)
    : candidates_(std::move(candidates)),
      tests_(tests.begin(), tests.end()),
      validate_(validate ? std::move(validate)
                         : [this](size_t, TStrLenFunction candidate, ValidationReporter& reporter,
                                  CandidateNotes&) { return RunTestsInOrder(candidate, reporter, tests_); }),
      outcomes_(candidates_.size()),
      notes_(candidates_.size()) {
  starts_.reserve(candidates_.size() + 1);
  starts_.push_back(startState);
  for (size_t i = 0; i < candidates_.size(); ++i)
    starts_.push_back(StateAfterPassingTests(tests_, starts_.back()));
  const int count = std::max(1, std::min(workers, static_cast<int>(candidates_.size())));
  workers_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

void ParallelValidation::Work(std::stop_token stop) {
  try {
    PrepareCandidateThread();
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (!workerError_) workerError_ = std::current_exception();
    done_.notify_all();
    return;
  }
  while (!stop.stop_requested()) {
    size_t position;
    {
      std::lock_guard lock(mutex_);
      if (next_ == candidates_.size()) return;
      position = next_++;
    }
    RandomState = starts_[position];
    SilentReporter reporter;
    CandidateNotes notes;
    ValidationOutcome outcome;
    try {
      outcome = validate_(position, candidates_[position], reporter, notes) ? ValidationOutcome::Passed
                                                                            : ValidationOutcome::Failed;
    } catch (...) {
      outcome = ValidationOutcome::FailedByException;
    }
    std::lock_guard lock(mutex_);
    notes_[position] = std::move(notes);
    outcomes_[position] = outcome;
    done_.notify_all();
  }
}

ValidationOutcome ParallelValidation::Outcome(size_t position) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return outcomes_.at(position).has_value() || workerError_; });
  if (!outcomes_[position]) std::rethrow_exception(workerError_);
  return *outcomes_[position];
}

}  // namespace strlenbv
