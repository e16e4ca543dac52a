// The seventeen tests of one candidate within the limits of a run: a time limit, a child process,
// and the signal protection a candidate must leave as it found it.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "candidates/registry.h"
#include "candidates/strlen_function.h"
#include "platform/watchdog.h"
#include "validation/child_work.h"
#include "validation/parallel_validation.h"
#include "validation/test_progress.h"
#include "validation/validation_tests.h"

namespace strlenbv {

// What a run tells the user about a candidate beyond its line ("timed out after 0.2 s"); the
// workbench passes it on with the candidate's name.
using CandidateNotice = std::function<void(const std::string& what)>;

// Where a run's word about one candidate goes.
struct CandidateListener {
  // Why it failed where its tests cannot say: it ran out of time, took its child process down, or
  // changed the signal protection ("changed the handler of SIGSEGV").
  CandidateNotice notice;
  // Once, when it failed: the first failure message of its tests, whether or not they showed it.
  CandidateNotice failure;
  // On the watchdog's thread: the candidate did not take the time-limit signal (CandidateDeadline).
  std::function<void()> unresponsive;
  // How far the tests are, and a stop between two of them (ValidationStopped leaves this function
  // then). Heard only when the tests run in this process.
  TestProgress* progress = nullptr;
};

// A listener that keeps the notices and the first failure in `notes`.
CandidateListener NotingListener(CandidateNotes& notes, std::function<void()> unresponsive = {});

// RunAll of `candidate`'s tests (or the `tests` given, in order, stopping at the first that fails), with
// `reporter` as their window, under `limits`:
// - without limits, in this thread as it is;
// - with a time limit only, in this thread under a CandidateDeadline: a candidate still running when
//   it passes fails as by a fault at its guard;
// - isolated, in a child process (a fork, or on Windows the program started anew) that sends back its
// verdict, the generator state its tests
//   ended with (RandomState is set to it) and the failure messages, which are shown once it has ended.
//   The time limit, if any, is then the parent's: it kills the child. A child that dies, or ends
//   without a verdict, or is killed, gives false and leaves RandomState as it was.
// A candidate that changed the signal protection (RestoreSignalProtection) fails, its tests' verdict
// notwithstanding. As in this thread, an exception that leaves the tests (a fault thrown on by tests
// 14 to 17) leaves this function too. Raises OsError when the child process cannot be made.
bool ValidateWithinLimits(const CandidateRow& candidate, ValidationReporter& reporter,
                          const CandidateLimits& limits, const CandidateListener& listener,
                          std::span<const int> tests = AllValidationTests());
// The same for a routine in no list, which a child started anew cannot find (UnlistedRow).
inline bool ValidateWithinLimits(TStrLenFunction routine, ValidationReporter& reporter,
                                 const CandidateLimits& limits, const CandidateListener& listener,
                                 std::span<const int> tests = AllValidationTests()) {
  return ValidateWithinLimits(UnlistedRow(routine), reporter, limits, listener, tests);
}

// The child's side of an isolated validation (a ChildTask::kValidation request): the tests of the
// request from its generator state, their messages, notices and verdict sent to the parent as records.
void ValidateInChild(const ChildRequest& request, RecordWriter& out);

// After a candidate ran in this process: puts the signal protection back and gives a notice for each
// change the candidate made; false when it made any.
bool KeptSignalProtection(const CandidateNotice& notice);

// "timed out after 0.2 s": the notice of a time limit.
std::string TimedOutNotice(double seconds);

}  // namespace strlenbv
