// The seventeen tests of one candidate within the limits of a run: a time limit, a child process.
#pragma once

#include <functional>
#include <string>

#include "candidates/strlen_function.h"
#include "platform/watchdog.h"
#include "validation/validation_tests.h"

namespace strlenbv {

// What a run tells the user about a candidate that ran out of time or took its child process down
// ("timed out after 0.2 s"); the workbench passes it on with the candidate's name.
using CandidateNotice = std::function<void(const std::string& what)>;

// RunAll of `candidate`'s tests, with `reporter` as their window, under `limits`:
// - without limits, in this thread as it is;
// - with a time limit only, in this thread under a CandidateDeadline: a candidate still running when
//   it passes fails as by a fault at its guard;
// - isolated, in a child process (fork) that sends back its verdict, the generator state its tests
//   ended with (RandomState is set to it) and the failure messages, which are shown once it has ended.
//   The time limit, if any, is then the parent's: it kills the child. A child that dies, or ends
//   without a verdict, or is killed, gives false and leaves RandomState as it was.
// As in this thread, an exception that leaves the tests (a fault thrown on by tests 14 to 17) leaves
// this function too. Raises OsError when the child process cannot be made.
bool ValidateWithinLimits(TStrLenFunction candidate, ValidationReporter& reporter,
                          const CandidateLimits& limits, const CandidateNotice& notice);

// "timed out after 0.2 s": the notice of a time limit.
std::string TimedOutNotice(double seconds);

}  // namespace strlenbv
