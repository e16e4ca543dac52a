#include "app/window/window_keys.h"

#include <algorithm>
#include <iterator>

namespace strlenbv {
namespace {

// No two share a letter, so that Alt and the letter always reach one control.
constexpr struct {
  std::string_view caption, marked;
} kMnemonics[] = {
    {"Validate", "&Validate"},
    {"Benchmark", "&Benchmark"},
    {"Validate All", "Validate &All"},
    {"Benchmark All", "Benchmark A&ll"},
    {"Bench Test", "Bench &Test"},
    {"Align Check", "Ali&gn Check"},
    {"Clear", "&Clear"},
    {"Clean", "Clea&n"},
    {"Close", "Cl&ose"},
    {"ShowErrorDialogCheckBox", "Show&ErrorDialogCheckBox"},
    {"Function Selection", "&Function Selection"},
};

}  // namespace

std::string WithoutMnemonic(std::string_view caption) {
  std::string text;
  for (char c : caption) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

std::string MnemonicCaption(std::string_view caption) {
  const auto* found = std::find_if(std::begin(kMnemonics), std::end(kMnemonics),
                                   [&](const auto& row) { return row.caption == caption; });
  return found != std::end(kMnemonics) ? std::string(found->marked) : WithoutMnemonic(caption);
}

std::string ShownCaption(std::string_view marked) {
  std::string text;
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] == '&' && i + 1 < marked.size()) ++i;
    text += marked[i];
  }
  return text;
}

}  // namespace strlenbv
