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
#include "validation/validation_tests.h"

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

ValidationOutcome Validate(TStrLenFunction candidate, std::span<const int> tests) {
  SilentReporter reporter;
  ValidationTests validation(candidate, reporter);
  try {
    FloatingPointReset reset;
    for (int number : tests) {
      if (!validation.RunTest(number)) return ValidationOutcome::Failed;
    }
    return ValidationOutcome::Passed;
  } catch (...) {
    return ValidationOutcome::FailedByException;
  }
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

ParallelValidation::ParallelValidation(std::vector<TStrLenFunction> candidates, uint32_t startState, int workers,
                                       std::span<const int> tests)
    : candidates_(std::move(candidates)),
      tests_(tests.begin(), tests.end()),
      outcomes_(candidates_.size()) {
  starts_.reserve(candidates_.size() + 1);
  starts_.push_back(startState);
  for (size_t i = 0; i < candidates_.size(); ++i) starts_.push_back(StateAfterPassingTests(tests_, starts_.back()));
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
    const ValidationOutcome outcome = Validate(candidates_[position], tests_);
    std::lock_guard lock(mutex_);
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
