/*
 * Puts the & marks for Alt letters into captions and takes them out again. Fixed captions get
 * their marks from kMnemonics and buttons from the letters in kWindowButtons, while an & that
 * belongs to the text is doubled so that it shows as a character.
 */
#include "app/window/window_keys.h"

#include <algorithm>
#include <iterator>

#include "app/window/window_presenter.h"
#include "app/window/window_state.h"

namespace strlenbv {
namespace {

// No two share a letter, nor one of the buttons' letters, so that Alt and the letter always reach one
// control.
constexpr struct {
  std::string_view caption, marked;
} kMnemonics[] = {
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

std::string MnemonicCaption(std::string_view caption, std::string_view breakBefore) {
  std::string marked = MnemonicCaption(caption);
  // The last occurrence counts, and one at the very start gets no break, which would leave an
  // empty first line. "Function Selection" broken before "Selection" gives "&Function ", a line
  // feed and "Selection".
  const size_t at = breakBefore.empty() ? std::string::npos : marked.rfind(breakBefore);
  if (at != std::string::npos && at > 0) marked.insert(at, 1, '\n');
  return marked;
}

std::string ButtonCaption(size_t position, std::string_view caption) {
  std::string text = WithoutMnemonic(caption);
  // The run button and positions beyond kWindowButtons get no letter.
  if (caption == kRunButtonCaption || position >= kWindowButtons.size()) return text;
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  const char key = lower(kWindowButtons[position].mnemonic);
  size_t at = std::string::npos;
  // The start of a word is preferred, and the loop after this one takes the letter anywhere. With
  // the key c, "Exec Copy" becomes "Exec &Copy".
  for (size_t i = 0; i < text.size() && at == std::string::npos; ++i) {
    if (lower(text[i]) == key && (i == 0 || text[i - 1] == ' ')) at = i;
  }
  for (size_t i = 0; i < text.size() && at == std::string::npos; ++i) {
    if (lower(text[i]) == key) at = i;
  }
  if (at != std::string::npos) text.insert(at, 1, '&');
  return text;
}

std::string ShownCaption(std::string_view marked) {
  std::string text;
  for (size_t i = 0; i < marked.size(); ++i) {
    // Drops the mark and keeps the character after it, so "&&" gives one &; a single & at the end
    // stays.
    if (marked[i] == '&' && i + 1 < marked.size()) ++i;
    text += marked[i];
  }
  return text;
}

}  // namespace strlenbv
