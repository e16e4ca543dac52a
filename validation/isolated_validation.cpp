#include "validation/isolated_validation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "candidates/random_state.h"
#include "platform/child_process.h"
#include "platform/fault_guard.h"
#include "platform/x87.h"
#include "validation/child_work.h"
#include "validation/in_flight_candidates.h"

namespace strlenbv {
namespace {

// The child's records: failure messages, notices and the first failure as they come; last the
// verdict and the 32-bit generator state.
constexpr char kMessageRecord = 'M';
constexpr char kNoticeRecord = 'N';
constexpr char kFirstFailureRecord = 'F';
constexpr char kVerdictRecord = 'V';
constexpr char kPassed = 'P';
constexpr char kFailed = 'F';
constexpr char kException = 'E';  // an exception left the tests

// The first failure as the terminal tells it: a fault's names what the processor reported (an illegal
// instruction, an access violation at an address), which the tests' own message leaves out.
std::string FailureReason(const std::string& firstFailure) {
  if (firstFailure.find(" on exception") == std::string::npos) return firstFailure;
  return firstFailure + ": " + FaultReason(LastCandidateFault());
}

// The tests' window inside the child: the messages go to the parent.
class ChildReporter : public ValidationReporter {
 public:
  ChildReporter(bool showErrorDialog, RecordWriter& out) : show_(showErrorDialog), out_(out) {}
  bool ShowErrorDialog() const override { return show_; }
  void ShowFailureMessage(const std::string& text) override { out_.Write(kMessageRecord, text); }

 private:
  bool show_;
  RecordWriter& out_;
};

// The tests `numbers` in order, stopping at the first that fails; all of them are RunAll.
bool RunInOrder(ValidationTests& tests, std::span<const int> numbers) {
  if (numbers.size() == static_cast<size_t>(kValidationTestCount)) return tests.RunAll();
  struct FloatingPointReset {
    ~FloatingPointReset() { ResetFloatingPointState(); }
  } reset;
  return std::ranges::all_of(numbers, [&](int number) { return tests.RunTest(number); });
}

// The tests in this thread, with the signal protection put back before them and checked after them.
// Gives kPassed, kFailed, or kException with the exception in `error`, once the listener has heard.
char ValidateHere(TStrLenFunction candidate, ValidationReporter& reporter, std::span<const int> numbers,
                  std::optional<double> timeoutSeconds, const CandidateListener& listener,
                  std::exception_ptr& error) {
  CheckSignalProtection();
  ValidationTests tests(candidate, reporter);
  tests.SetProgress(listener.progress);
  char verdict = kException;
  bool timedOut = false;
  {
    CandidateDeadline deadline(timeoutSeconds, listener.unresponsive);
    try {
      verdict = RunInOrder(tests, numbers) ? kPassed : kFailed;
    } catch (...) {
      error = std::current_exception();
    }
    // Once the limit has passed the tests fail at once: the notice says it all.
    if (verdict != kPassed && deadline.Expired()) {
      timedOut = true;
      if (listener.notice) listener.notice(TimedOutNotice(*timeoutSeconds));
    }
  }
  if (!KeptSignalProtection(listener.notice) && verdict == kPassed) verdict = kFailed;
  if (verdict != kPassed && !timedOut && listener.failure && !tests.FirstFailure().empty())
    listener.failure(FailureReason(tests.FirstFailure()));
  return verdict;
}

bool ValidateIsolated(const CandidateRow& candidate, ValidationReporter& reporter,
                      std::span<const int> numbers, std::optional<double> timeoutSeconds,
                      const CandidateListener& listener) {
  ChildRequest request;
  request.candidate = candidate.entry;
  request.tests.assign(numbers.begin(), numbers.end());
  request.showErrorDialog = reporter.ShowErrorDialog();
  request.randomState = RandomState;
  const IsolatedRun run = RunInChildProcess(MakeChildWork(request, candidate), timeoutSeconds);
  // Not the tool's lines: the terminal shows them as the candidate's, and the verdict is the pipe's.
  if (const std::string output = ChildOutputNotice(run); !output.empty() && listener.notice)
    listener.notice(output);
  std::string firstFailure;
  for (const ChildRecord& record : run.records) {
    if (record.kind == kMessageRecord) reporter.ShowFailureMessage(record.payload);
    if (record.kind == kNoticeRecord && listener.notice) listener.notice(record.payload);
    if (record.kind == kFirstFailureRecord) firstFailure = record.payload;
  }
  const auto failed = [&](const std::string& why) {
    if (!why.empty() && listener.notice) listener.notice(why);
    if (listener.failure && !firstFailure.empty()) listener.failure(firstFailure);
    return false;
  };
  if (run.timedOut) return failed(TimedOutNotice(*timeoutSeconds));
  const ChildRecord* verdict = run.EndedWith(kVerdictRecord) ? &run.records.back() : nullptr;
  if (verdict == nullptr || verdict->payload.size() != 1 + sizeof(uint32_t))
    return failed(DeathNotice(run.status, "the tests gave a verdict"));
  std::memcpy(&RandomState, verdict->payload.data() + 1, sizeof(uint32_t));
  if (verdict->payload[0] == kException) {
    failed("");
    throw std::runtime_error("An exception left the tests in the child process");
  }
  if (verdict->payload[0] != kPassed) return failed("");
  return true;
}

}  // namespace

void ValidateInChild(const ChildRequest& request, RecordWriter& out) {
  LeaveFlightAfterFork();
  RandomState = request.randomState;
  ChildReporter childReporter(request.showErrorDialog, out);
  const CandidateListener toParent{[&](const std::string& what) { out.Write(kNoticeRecord, what); },
                                   [&](const std::string& what) { out.Write(kFirstFailureRecord, what); },
                                   {}};
  std::exception_ptr error;
  const char verdict =
      ValidateHere(request.candidate, childReporter, request.tests, std::nullopt, toParent, error);
  const uint32_t state = RandomState;
  char payload[1 + sizeof state];
  payload[0] = verdict;
  std::memcpy(payload + 1, &state, sizeof state);
  out.Write(kVerdictRecord, std::string_view(payload, sizeof payload));
}

CandidateListener NotingListener(CandidateNotes& notes, std::function<void()> unresponsive) {
  return {[&notes](const std::string& what) { notes.notices.push_back(what); },
          [&notes](const std::string& message) { notes.firstFailure = message; }, std::move(unresponsive)};
}

bool KeptSignalProtection(const CandidateNotice& notice) {
  const std::vector<std::string> changes = CheckSignalProtection();
  for (const std::string& change : changes) {
    if (notice) notice(change);
  }
  return changes.empty();
}

std::string TimedOutNotice(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "timed out after %g s", seconds);
  return text;
}

bool ValidateWithinLimits(const CandidateRow& candidate, ValidationReporter& reporter,
                          const CandidateLimits& limits, const CandidateListener& listener,
                          std::span<const int> tests) {
  if (limits.isolate) return ValidateIsolated(candidate, reporter, tests, limits.timeoutSeconds, listener);
  std::exception_ptr error;
  const char verdict = ValidateHere(candidate.entry, reporter, tests, limits.timeoutSeconds, listener, error);
  if (error) std::rethrow_exception(error);
  return verdict == kPassed;
}

}  // namespace strlenbv
