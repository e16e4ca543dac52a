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

  // Both first call the candidate once more on `s` (outside any guard of their own: a fault there
  // leaves as CandidateFault), then show the message when the check box is set.
  void ReportValidationFailure(int number, const char* s);
  void ReportValidationException(int number, const char* s);

  // The number of the last test that reported, 0 when none did (for the fixtures' tests).
  int LastReportedTest() const { return lastReported_; }
  // The first failure message of these tests with the string as its length and place ("Function
  // failed in Validate14 String: length 17 at page offset 4079"), kept whether or not it was shown.
  const std::string& FirstFailure() const { return firstFailure_; }

 private:
  void Report(const char* prefix, int number, const char* s);
  // What a fault does after its report: end the test with false, or leave it (tests 14 to 17).
  enum class Faults { kEndTheTest, kThrowOn };
  // Runs `body`, which returns the string of the first call with a wrong result or null, under a
  // guard. A fault is reported as an exception of test `number` on the string of the call that
  // raised it; else a call that broke the contract (registers, stack pointer, DF, AC) is reported as
  // a failure on its string, else the body's string. Gives true when nothing was reported.
  template <class Body>
  bool Checked(int number, Faults faults, Body&& body);
  template <class Calls>
  const char* AfterBatch(const char* failing, const char* fallback, Calls&& calls);
  bool SuffixSweep(int number, const char* buffer, size_t length);
  bool RepeatSweep(int number, const char* buffer, size_t length);
  bool GuardedLengths(int number, int zeros, int first, int last);

  CandidateCaller caller_;
  ValidationReporter& reporter_;
  int lastReported_ = 0;
  std::string firstFailure_;
};

}  // namespace strlenbv
