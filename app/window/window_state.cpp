/*
 * Copies what a window draws out of the workbench into one separate WindowState, reading the
 * controls through the tables' member pointers, so that a position in its arrays is the same
 * position in the tables.
 */
#include "app/window/window_state.h"

namespace strlenbv {

WindowState WindowState::Of(const Workbench& workbench, int scrollsToTop) {
  WindowState state;
  state.reportLines = workbench.ReportRichEdit.Lines();
  for (size_t i = 0; i < kWindowEditBoxes.size(); ++i)
    state.editBoxes[i] = workbench.*kWindowEditBoxes[i].box;
  for (size_t i = 0; i < kWindowButtons.size(); ++i) {
    state.buttonCaptions[i] = (workbench.*kWindowButtons[i].button).caption;
  }
  state.itemIndex = workbench.ItemIndex();
  state.caption = workbench.Caption;
  state.resultsLogName = workbench.ResultsLogName;
  state.scrollsToTop = scrollsToTop;
  state.progress = workbench.Progress();
  return state;
}

}  // namespace strlenbv
