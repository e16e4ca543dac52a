// What the fuzz targets share: a view that keeps the errors shown, and the report of a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/workbench_view.h"

namespace strlenbv::fuzz {

class ErrorRecordingView : public WorkbenchView {
 public:
  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    errors.push_back(caption + ": " + text);
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

// A finding: says what broke and stops, so that libFuzzer keeps the input.
[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace strlenbv::fuzz
