// The seventeen validation tests of a candidate.
//
// Each test builds its own strings, calls the candidate only through the call thunk under a guard
// armed once per loop, and returns true when the candidate passed. Before it returns false it has
// reported the failure; tests 14 to 17 report a fault and then throw it on to their caller, and an
// exception raised inside a report (the repeated call faulting again) leaves the test as well.
#pragma once

#include <string>

#include "candidates/candidate_caller.h"
#include "candidates/strlen_function.h"
#include "platform/x87.h"
#include "validation/floating_point_control.h"
#include "validation/test_progress.h"

namespace strlenbv {

constexpr int kValidationTestCount = 17;

// What the tests need from the window they run in.
class ValidationReporter {
 public:
  virtual ~ValidationReporter() = default;
  // ShowErrorDialogCheckBox.
  virtual bool ShowErrorDialog() const = 0;
  // A modal message box with the caption "Error" and an OK button only.
  virtual void ShowFailureMessage(const std::string& text) = 0;
};

class ValidationTests {
 public:
  ValidationTests(TStrLenFunction candidate, ValidationReporter& reporter)
      : caller_(candidate), reporter_(reporter) {}

  bool Validate1();
  bool Validate2();
  bool Validate3();
  bool Validate4();
  bool Validate5();
  bool Validate6();
  bool Validate7();
  bool Validate8();
  bool Validate9();
  bool Validate10();
  bool Validate11();
  bool Validate12();
  bool Validate13();
  bool Validate14();
  bool Validate15();
  bool Validate16();
  bool Validate17();

  // Test `number` (1 to 17). Afterwards, however it ends, the floating-point unit is in the candidate
  // state and DF and AC are clear, whatever the candidate did to them.
  bool RunTest(int number);
  // Tests 1 to 17 in order, stopping at the first that fails; exceptions pass through.
  bool RunAll();
  // Where the tests report how far they are and ask whether to go on (none by default). RunTest
  // reports; RunAll also asks before each test and throws ValidationStopped when told to stop.
  void SetProgress(TestProgress* progress) { progress_ = progress; }

  // Both first call the candidate once more on `s` (outside any guard of their own: a fault there
  // leaves as CandidateFault), then show the message when the check box is set. `reason`, when given,
  // follows the first failure's text ("...: wrote to its string at offset 3"); the message box shows
  // the test and the string only.
  void ReportValidationFailure(int number, const char* s, const std::string& reason = {});
  void ReportValidationException(int number, const char* s, const std::string& reason = {});

  // The number of the last test that reported, 0 when none did (for the fixtures' tests).
  int LastReportedTest() const { return lastReported_; }
  // The first failure message of these tests with the string as its length and place ("Function
  // failed in Validate14 String: length 17 at page offset 4079"), and what the call did where the
  // tests know it (": changed MXCSR from 0x1F80 to 0x7F80"), kept whether or not it was shown.
  const std::string& FirstFailure() const { return firstFailure_; }

 private:
  void Report(const char* prefix, int number, const char* s, const std::string& reason);
  // The test under way has done `done` of its `total` steps. The report comes between two candidate
  // calls, so it runs with the candidate's floating-point state put aside.
  void Advance(long long done, long long total) {
    if (progress_ == nullptr) return;
    const CandidateFloatingPointAside aside;
    progress_->TestAdvanced(current_, done, total);
  }
  // What a fault does after its report: end the test with false, or leave it (tests 14 to 17).
  enum class Faults { kEndTheTest, kThrowOn };
  // Runs `body`, which returns the string of the first call with a wrong result or null, under a
  // guard. A fault is reported as an exception of test `number` on the string of the call that
  // raised it; else a call that broke the contract (registers, stack pointer, DF, AC, floating-point
  // control) is reported as a failure on its string, else the body's string. Gives true when nothing
  // was reported.
  template <class Body>
  bool Checked(int number, Faults faults, Body&& body);
  // Runs `calls` (which returns the failing string or null) and compares the floating-point control
  // after them with what it was before. When it changed, the state goes back and the calls are made
  // again with the comparison after each, so that the call that changed it is marked (a routine that
  // does not do the same again is marked on the last string it got).
  template <class Calls>
  const char* Watched(Calls&& calls);
  template <class Calls>
  const char* AfterBatch(const char* failing, const char* fallback, Calls&& calls);
  bool SuffixSweep(int number, const char* buffer, size_t length);
  bool RepeatSweep(int number, const char* buffer, size_t length);
  bool GuardedLengths(int number, int zeros, int first, int last);

  // The candidate's calls, as CandidateCaller makes them; while the calls of a Watched are made again,
  // each (the batches call by call) followed by the floating-point comparison.
  uint64_t Call(const char* s);
  RepeatedCall CallTwice(const char* s);
  uint32_t Sweep(const char* s, uint32_t count);
  uint32_t Repeat(const char* s, uintptr_t stride, uint32_t* word, uint32_t count);
  // False when the last call broke the contract: the thunk saw it, or (while watching) it changed the
  // floating-point control, which is then marked and put back.
  bool LastCallKeptTheContract(const char* s);
  void ClearViolations();
  void MarkViolation(const char* s, const std::string& reason);

  CandidateCaller caller_;
  ValidationReporter& reporter_;
  TestProgress* progress_ = nullptr;
  int current_ = 0;  // the test under way
  int lastReported_ = 0;
  std::string firstFailure_;
  bool watching_ = false;
  FloatingPointControl watchedFrom_;
  // Tests 1 to 6 let a candidate leave the MMX state (every x87 register in use) without EMMS: test 7's
  // floating-point step is the one that fails it, as it fails a full stack. Any other change fails at once.
  bool mmxStateTolerated_ = false;
  bool KeptFloatingPointControl(const FloatingPointControl& before, const FloatingPointControl& after) const;
  std::string violationReason_;  // what the marked call did, where the harness marked it
};

}  // namespace strlenbv
