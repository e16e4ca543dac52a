// What a main window shows of the workbench: the controls it renders by name, and the copy of their
// state that the worker thread makes at each repaint for the window thread to draw.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_progress.h"
#include "app/workbench.h"

namespace strlenbv {

struct WindowEditBox {
  const char* name;
  EditBox Workbench::*box;
};

inline constexpr std::array<WindowEditBox, 12> kWindowEditBoxes = {{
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

// The report panel's column headings, as above the panel: the name, then one per tab stop.
inline constexpr std::array<const char*, 5> kReportColumnHeadings = {"Function Name", "Align", "SubBench1",
                                                                     "SubBench2", "Bench"};

struct WindowButton {
  const char* name;
  Button Workbench::*button;
  // The key that clicks the button with Alt, underlined in its caption ("Validate &All"); found in
  // every caption the button shows but "Running" ("Benchma&rk All", "&Run All").
  char mnemonic;
  bool startsRun;  // a run button: disabled while another run is going
  RunKind run;     // what a run button asks the workbench for, over the selected candidate or all
  bool all;
};

inline constexpr std::array<WindowButton, 8> kWindowButtons = {{
    {"ValidateButton", &Workbench::ValidateButton, 'V', true, RunKind::Validate, false},
    {"BenchmarkButton", &Workbench::BenchmarkButton, 'B', true, RunKind::Bench, false},
    {"ValidateAllButton", &Workbench::ValidateAllButton, 'A', true, RunKind::Validate, true},
    {"RunAllBenchmarksButton", &Workbench::RunAllBenchmarksButton, 'R', true, RunKind::Bench, true},
    {"BenchTestButton", &Workbench::BenchTestButton, 'T', true, RunKind::BenchTest, true},
    {"AlignCheckButton", &Workbench::AlignCheckButton, 'G', true, RunKind::AlignCheck, true},
    {"ClearButton", &Workbench::ClearButton, 'C', false, RunKind::Validate, false},
    {"CleanButton", &Workbench::CleanButton, 'N', false, RunKind::Validate, false},
}};

// The position of the button `name` in kWindowButtons; kWindowButtons.size() for no such button.
constexpr size_t WindowButtonPosition(std::string_view name) {
  size_t i = 0;
  while (i < kWindowButtons.size() && kWindowButtons[i].name != name) ++i;
  return i;
}

// What the window shows of the workbench, copied on the worker thread at each repaint.
struct WindowState {
  std::vector<std::string> reportLines;
  std::array<EditBox, kWindowEditBoxes.size()> editBoxes;
  std::array<std::string, kWindowButtons.size()> buttonCaptions;
  int itemIndex = 0;
  std::string caption;
  std::string resultsLogName;  // the name Save proposes
  int scrollsToTop = 0;        // counts the requests to show the top of the report panel
  RunProgress progress;        // how far the run under way is

  static WindowState Of(const Workbench& workbench, int scrollsToTop);
};

}  // namespace strlenbv
