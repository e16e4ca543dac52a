// Validation of many candidates on worker threads, with outcomes taken in list order.
//
// Each worker prepares its thread for candidate calls and validates one candidate at a time with its
// own tests and a reporter that shows no message. Candidate k starts from the generator state that a
// sequential run would hand it if every earlier candidate passed (see draw_replay.h), so correct
// candidates get exactly the strings of the sequential run. After a failing candidate the sequential
// run goes on from wherever that candidate's tests stopped drawing; here the next one starts as if
// it had passed.
//
// A candidate in flight when a worker found the process's fault handlers changed is a suspect
// (in_flight_candidates.h): its outcome is that of a second validation, alone on one thread, once all
// the others are done. A candidate marked to run alone (a loaded routine, whose code is not the tool's)
// is validated only then, beside no other: what it does to the process's handlers is its own, and no
// other candidate's fault can meet a handler it took away. Such a candidate may end the process: it
// starts only once the reader has taken every outcome before it (and so has written their lines), or
// waits for one that is still to come.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "candidates/strlen_function.h"
#include "validation/in_flight_candidates.h"
#include "validation/validation_tests.h"

namespace strlenbv {

enum class ValidationOutcome {
  Passed,
  Failed,             // a test returned false
  FailedByException,  // an exception left the tests (a fault thrown on, or a report's repeated call)
};

// The tests 1 to 17 in order: what every validation run of the tool applies.
std::span<const int> AllValidationTests();

// What one candidate's validation has to tell besides its outcome.
struct CandidateNotes {
  std::vector<std::string> notices;  // a time limit that ran out, ...
  std::string firstFailure;          // the first failure message of its tests; empty when none
};

// The validation of the candidate at `position` on a worker thread, with the worker's silent
// reporter: true when it passed; an exception that leaves it is a failure by exception. What it puts
// in `notes` is handed on with its outcome.
using CandidateValidation = std::function<bool(size_t position, TStrLenFunction candidate,
                                               ValidationReporter& reporter, CandidateNotes& notes)>;

// The worker count for a request of `requested` threads (0: one per processor the process may run
// on), never more than there are candidates and at least one.
int WorkerCount(int requested, size_t candidates);

class ParallelValidation {
 public:
  // Starts `workers` threads over `candidates`, the first of which starts from `startState`.
  // `tests` are the tests each candidate gets, in order, stopping at the first that fails; or, when
  // `validate` is given, the tests that it runs (they give the start states). The candidates whose
  // `alone` entry is true run one at a time after all the others.
  ParallelValidation(std::vector<TStrLenFunction> candidates, uint32_t startState, int workers,
                     std::span<const int> tests = AllValidationTests(), CandidateValidation validate = {},
                     std::vector<bool> alone = {});
  // Hands out no further candidate and waits for the ones under way.
  ~ParallelValidation() = default;
  ParallelValidation(const ParallelValidation&) = delete;
  ParallelValidation& operator=(const ParallelValidation&) = delete;

  // Waits until candidate `position` is validated; asking for it says that what the outcomes before it
  // had to show is shown. Raises the error that stopped a worker before it
  // could validate anything (a thread that could not be prepared for candidate calls).
  ValidationOutcome Outcome(size_t position);
  // What the validation of candidate `position` had to tell, once Outcome(position) has returned.
  const CandidateNotes& Notes(size_t position) const { return notes_.at(position); }

  // The state candidate `position` starts from; position = the count gives the state after all.
  uint32_t StartState(size_t position) const { return starts_.at(position); }

 private:
  void Work(std::stop_token stop);
  ValidationOutcome ValidateOne(size_t position, CandidateNotes& notes);
  void Publish(size_t position, ValidationOutcome outcome, CandidateNotes notes);
  void ValidateSuspectsAlone(std::stop_token stop);
  // False when stopped first.
  bool WaitForOutcomesTakenBefore(size_t position, std::stop_token stop);
  bool Alone(size_t position) const { return position < alone_.size() && alone_[position]; }

  const std::vector<TStrLenFunction> candidates_;
  const std::vector<int> tests_;
  const CandidateValidation validate_;
  const std::vector<bool> alone_;
  std::vector<uint32_t> starts_;
  InFlightCandidates inFlight_;

  std::mutex mutex_;
  std::condition_variable_any done_;
  std::optional<size_t> asked_;  // the furthest position the reader asked for
  size_t next_ = 0;              // the next candidate to hand out
  int running_ = 0;              // the workers still handing out candidates
  std::vector<std::optional<ValidationOutcome>> outcomes_;
  std::vector<CandidateNotes> notes_;
  std::exception_ptr workerError_;

  // Last, so that the threads are stopped and joined before the state they use goes.
  std::vector<std::jthread> workers_;
};

}  // namespace strlenbv
