// What a candidate's tests say of their own progress while they run, and where a run can stop them.
#pragma once

#include <stdexcept>

namespace strlenbv {

class TestProgress {
 public:
  virtual ~TestProgress() = default;
  // Test `number` has done `done` of `total` steps of its own (0 of 1 as it starts). Called between
  // candidate calls, in the middle of a test: it must be quick and must not call the candidate.
  virtual void TestAdvanced(int number, long long done, long long total) = 0;
  // Asked before each test; true ends the validation there with ValidationStopped.
  virtual bool StopBeforeTest(int number) = 0;
};

// A validation that a run stopped between two tests: the candidate neither passed nor failed.
class ValidationStopped : public std::runtime_error {
 public:
  ValidationStopped() : std::runtime_error("The validation was stopped") {}
};

}  // namespace strlenbv
