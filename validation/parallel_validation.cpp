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
                                       int workers, std::span<const int> tests, CandidateValidation validate,
                                       std::vector<bool> alone)
    : candidates_(std::move(candidates)),
      tests_(tests.begin(), tests.end()),
      validate_(validate ? std::move(validate)
                         : [this](size_t, TStrLenFunction candidate, ValidationReporter& reporter,
                                  CandidateNotes&) { return RunTestsInOrder(candidate, reporter, tests_); }),
      alone_(std::move(alone)),
      inFlight_(candidates_.size()),
      outcomes_(candidates_.size()),
      notes_(candidates_.size()) {
  starts_.reserve(candidates_.size() + 1);
  starts_.push_back(startState);
  for (size_t i = 0; i < candidates_.size(); ++i)
    starts_.push_back(StateAfterPassingTests(tests_, starts_.back()));
  const int count = std::max(1, std::min(workers, static_cast<int>(candidates_.size())));
  running_ = count;
  workers_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

ValidationOutcome ParallelValidation::ValidateOne(size_t position, CandidateNotes& notes) {
  RandomState = starts_[position];
  SilentReporter reporter;
  InFlightCandidates::Flight flight(inFlight_, position);
  try {
    return validate_(position, candidates_[position], reporter, notes) ? ValidationOutcome::Passed
                                                                       : ValidationOutcome::Failed;
  } catch (...) {
    return ValidationOutcome::FailedByException;
  }
}

void ParallelValidation::Publish(size_t position, ValidationOutcome outcome, CandidateNotes notes) {
  std::lock_guard lock(mutex_);
  notes_[position] = std::move(notes);
  outcomes_[position] = outcome;
  done_.notify_all();
}

void ParallelValidation::Work(std::stop_token stop) {
  try {
    PrepareCandidateThread();
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (!workerError_) workerError_ = std::current_exception();
    --running_;
    done_.notify_all();
    return;
  }
  while (!stop.stop_requested()) {
    size_t position;
    {
      std::lock_guard lock(mutex_);
      while (next_ != candidates_.size() && Alone(next_)) ++next_;
      if (next_ == candidates_.size()) break;
      position = next_++;
    }
    CandidateNotes notes;
    const ValidationOutcome outcome = ValidateOne(position, notes);
    // A suspect's outcome waits for its validation alone.
    if (!inFlight_.Suspect(position)) Publish(position, outcome, std::move(notes));
  }
  {
    std::lock_guard lock(mutex_);
    if (--running_ != 0) return;
  }
  ValidateSuspectsAlone(stop);
}

// The last worker out: no other candidate runs now, so what the checks find is the suspect's own. What
// its first run changed of its own thread stays its own; a change of the handlers that none of the
// suspects beside it made again alone is told to each of them, none of whom then passes.
void ParallelValidation::ValidateSuspectsAlone(std::stop_token stop) {
  for (size_t position = 0; position < candidates_.size(); ++position) {
    if (!Alone(position)) continue;
    if (!WaitForOutcomesTakenBefore(position, stop)) return;
    CandidateNotes notes;
    const ValidationOutcome outcome = ValidateOne(position, notes);
    Publish(position, outcome, std::move(notes));
  }
  const std::vector<size_t> suspects = inFlight_.TakeSuspects();
  std::vector<std::pair<ValidationOutcome, CandidateNotes>> alone;
  for (size_t position : suspects) {
    if (!WaitForOutcomesTakenBefore(position, stop)) return;
    const std::vector<std::string> ownBefore = inFlight_.OwnChanges(position);
    CandidateNotes notes;
    ValidationOutcome outcome = ValidateOne(position, notes);
    for (const std::string& change : ownBefore) {
      if (std::ranges::find(notes.notices, change) != notes.notices.end()) continue;
      notes.notices.push_back(change);
      if (outcome == ValidationOutcome::Passed) outcome = ValidationOutcome::Failed;
    }
    alone.emplace_back(outcome, std::move(notes));
  }
  for (size_t k = 0; k < suspects.size(); ++k) {
    auto& [outcome, notes] = alone[k];
    for (std::string& change : inFlight_.UnexplainedChanges(suspects[k])) {
      notes.notices.push_back(std::move(change));
      if (outcome == ValidationOutcome::Passed) outcome = ValidationOutcome::Failed;
    }
    Publish(suspects[k], outcome, std::move(notes));
  }
}

// Every candidate but the suspects has an outcome by now: the reader either has taken those before
// `position` or waits for a suspect's, which comes later.
bool ParallelValidation::WaitForOutcomesTakenBefore(size_t position, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  const bool taken = done_.wait(lock, stop, [&] {
    return position == 0 || (asked_ && (*asked_ >= position || !outcomes_[*asked_].has_value()));
  });
  return taken && !stop.stop_requested();
}

ValidationOutcome ParallelValidation::Outcome(size_t position) {
  std::unique_lock lock(mutex_);
  if (!asked_ || position > *asked_) {
    asked_ = position;
    done_.notify_all();
  }
  done_.wait(lock, [&] { return outcomes_.at(position).has_value() || workerError_; });
  if (!outcomes_[position]) std::rethrow_exception(workerError_);
  return *outcomes_[position];
}

}  // namespace strlenbv
