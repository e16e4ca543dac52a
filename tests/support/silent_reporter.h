// A validation reporter with the error dialog switched off: failures show only in the results.
#pragma once

#include <string>

#include "validation/validation_tests.h"

namespace strlenbv::testing_support {

class SilentReporter : public ValidationReporter {
 public:
  bool ShowErrorDialog() const override { return false; }
  void ShowFailureMessage(const std::string&) override {}
};

}  // namespace strlenbv::testing_support
