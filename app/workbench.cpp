#include "app/workbench.h"

#include <stdexcept>

namespace strlenbv {

Workbench::Workbench(WorkbenchView& view, std::vector<CandidateRow> candidates,
                     HighResolutionCounter& counter, const RegionalFormats& formats)
    : view_(view), candidates_(std::move(candidates)), counter_(counter), formats_(formats), run_(view) {
  ReportRichEdit.OnAdded([this](const std::string& line) { view_.ReportLineAdded(line); });
}

void Workbench::SetItemIndex(int index) {
  if (index == itemIndex_) return;
  itemIndex_ = index;
  FunctionSelectionRadioGroupClick();
}

void Workbench::FunctionSelectionRadioGroupClick() {
  if (itemIndex_ < 0 || itemIndex_ >= static_cast<int>(candidates_.size())) {
    throw std::runtime_error("Invalid function number");
  }
  StrLenFunction = candidates_[static_cast<size_t>(itemIndex_)].entry;
}

std::string Workbench::SelectedName() const {
  if (itemIndex_ < 0 || itemIndex_ >= static_cast<int>(candidates_.size())) return {};
  return candidates_[static_cast<size_t>(itemIndex_)].name;
}

CandidateRow Workbench::SelectedRow() const {
  if (itemIndex_ >= 0 && itemIndex_ < static_cast<int>(candidates_.size())) {
    const CandidateRow& row = candidates_[static_cast<size_t>(itemIndex_)];
    if (row.entry == StrLenFunction) return row;
    return UnlistedRow(StrLenFunction, row.name);
  }
  return UnlistedRow(StrLenFunction);
}

void Workbench::ClearEditBoxes() {
  for (EditBox* edit :
       {&AlignCheckEdit, &RunTimeEdit, &ResultEdit, &SpreadBench1Edit, &SpreadBench2Edit, &FunctionNameEdit,
        &MaxSpreadBenchPercentageEdit, &AlignSpreadBench1Edit, &AlignSpreadBench2Edit,
        &AlignMaxSpreadBenchPercentageEdit, &AlignFunctionName1Edit, &AlignFunctionName2Edit}) {
    edit->text.clear();
  }
}

bool Workbench::RunCommand(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& error) {
    view_.ShowError(error.what());
    return false;
  }
}

}  // namespace strlenbv
