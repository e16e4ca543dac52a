// A view for runs without a window: message boxes go nowhere, errors to stderr.
#pragma once

#include <cstdio>
#include <string>

#include "app/workbench_view.h"

namespace strlenbv::testing_support {

class QuietView : public WorkbenchView {
 public:
  void ShowMessageBox(const std::string&, const std::string&) override {}
  void ShowError(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
};

}  // namespace strlenbv::testing_support
