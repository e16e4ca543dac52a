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
};

inline constexpr std::array<ButtonControl, 8> kButtonControls = {{
    {"ValidateButton", &Workbench::ValidateButton},
    {"BenchmarkButton", &Workbench::BenchmarkButton},
    {"ValidateAllButton", &Workbench::ValidateAllButton},
    {"RunAllBenchmarksButton", &Workbench::RunAllBenchmarksButton},
    {"BenchTestButton", &Workbench::BenchTestButton},
    {"AlignCheckButton", &Workbench::AlignCheckButton},
    {"ClearButton", &Workbench::ClearButton},
    {"CleanButton", &Workbench::CleanButton},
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
  int scrollsToTop = 0;  // counts the requests to show the top of the report panel
  RunProgress progress;  // how far the run under way is

  static WorkbenchState Of(const Workbench& workbench, int scrollsToTop);
};

}  // namespace strlenbv
