// The main window's keyboard, for every view: the letter each button's caption marks with '&' (the
// mark both toolkits read), and the shortcuts of the toolbar and of a run.
#pragma once

#include <string>
#include <string_view>

namespace strlenbv {

// `caption` with its mnemonic marked by '&' when it is one of the window's fixed captions (Close, the
// check box and the candidate group); any other text (a candidate's name) only has each '&' doubled,
// so that it shows as written.
std::string MnemonicCaption(std::string_view caption);
// The same in two lines, broken before the last `breakBefore` in it ("Show&ErrorDialog\nCheckBox").
std::string MnemonicCaption(std::string_view caption, std::string_view breakBefore);
// The caption of the button at `position` in kWindowButtons, each '&' doubled and its mnemonic marked:
// at the start of a word where it can be, else at its first place; "Running" has none (Esc stops the
// run).
std::string ButtonCaption(size_t position, std::string_view caption);
// `caption` with each '&' doubled: shown as written, with no mnemonic.
std::string WithoutMnemonic(std::string_view caption);
// What a caption marked by MnemonicCaption shows: the text without its marks.
std::string ShownCaption(std::string_view marked);

// The window's shortcuts besides the mnemonics (Alt and the marked letter).
enum class Shortcut {
  kSave,     // Ctrl+S: Save Results
  kPrint,    // Ctrl+P: Print Results
  kAbout,    // F1: About
  kStopRun,  // Esc: stops the run under way, as a click on "Running" does
  kQuit,     // Ctrl+Q: closes the window, with the stop-and-quit question during a run
};

}  // namespace strlenbv
