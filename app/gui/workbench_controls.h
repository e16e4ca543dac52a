// The workbench's edit boxes and buttons by control name, in one table for the state copy and the
// window that renders it.
#pragma once

#include <array>
#include <string_view>

#include "app/workbench.h"

namespace strlenbv {

struct EditBoxControl {
  const char* name;
  EditBox Workbench::*box;
};

inline constexpr std::array<EditBoxControl, 12> kEditBoxControls = {{
    {"AlignCheckEdit", &Workbench::AlignCheckEdit},
    {"RunTimeEdit", &Workbench::RunTimeEdit},
    {"ResultEdit", &Workbench::ResultEdit},
    {"SpreadBench1Edit", &Workbench::SpreadBench1Edit},
    {"SpreadBench2Edit", &Workbench::SpreadBench2Edit},
    {"FunctionNameEdit", &Workbench::FunctionNameEdit},
    {"MaxSpreadBenchPercentageEdit", &Workbench::MaxSpreadBenchPercentageEdit},
    {"AlignSpreadBench1Edit", &Workbench::AlignSpreadBench1Edit},
    {"AlignSpreadBench2Edit", &Workbench::AlignSpreadBench2Edit},
    {"AlignMaxSpreadBenchPercentageEdit", &Workbench::AlignMaxSpreadBenchPercentageEdit},
    {"AlignFunctionName1Edit", &Workbench::AlignFunctionName1Edit},
    {"AlignFunctionName2Edit", &Workbench::AlignFunctionName2Edit},
}};

struct ButtonControl {
  const char* name;
  Button Workbench::*button;
  // The key that clicks the button with Alt, underlined in its caption ("Validate &All"); found in
  // every caption the button shows but "Running" ("Benchma&rk All", "&Run All").
  char mnemonic;
  bool startsRun;  // a run button: disabled while another run is going
};

inline constexpr std::array<ButtonControl, 8> kButtonControls = {{
    {"ValidateButton", &Workbench::ValidateButton, 'V', true},
    {"BenchmarkButton", &Workbench::BenchmarkButton, 'B', true},
    {"ValidateAllButton", &Workbench::ValidateAllButton, 'A', true},
    {"RunAllBenchmarksButton", &Workbench::RunAllBenchmarksButton, 'R', true},
    {"BenchTestButton", &Workbench::BenchTestButton, 'T', true},
    {"AlignCheckButton", &Workbench::AlignCheckButton, 'G', true},
    {"ClearButton", &Workbench::ClearButton, 'C', false},
    {"CleanButton", &Workbench::CleanButton, 'N', false},
}};

// The position of the button `name` in kButtonControls.
constexpr size_t ButtonPosition(std::string_view name) {
  size_t i = 0;
  while (i < kButtonControls.size() && kButtonControls[i].name != name) ++i;
  return i;
}

// What the window shows of the workbench, copied on the worker thread at each repaint.
struct WorkbenchState {
  std::vector<std::string> reportLines;
  std::array<EditBox, kEditBoxControls.size()> editBoxes;
  std::array<std::string, kButtonControls.size()> buttonCaptions;
  int itemIndex = 0;
  std::string caption;
  std::string resultsLogName;  // the name Save proposes
  int scrollsToTop = 0;        // counts the requests to show the top of the report panel
  RunProgress progress;        // how far the run under way is

  static WorkbenchState Of(const Workbench& workbench, int scrollsToTop);
};

}  // namespace strlenbv
