/*
 * Turns each new workbench state into the list of changes a view must draw, and keeps the flags
 * that decide what a click, a stop or a close does. A run lasts from ClickRun, which sets
 * runGoing_, to RunEnded, which clears it and hands back the small commands that Click held
 * meanwhile. Show passes the run's progress on to TrackProgress, and StatusText builds its line
 * from that, the note and the held commands. The free functions behind the class serve saving,
 * message boxes and printing.
 */
#include "app/window/window_presenter.h"

#include <algorithm>

#include "app/panel_report.h"
#include "app/text_file.h"

namespace strlenbv {
namespace {

// In bytes; a text of exactly 400 still fits.
constexpr size_t kLongestBoxText = 400;

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  // Without this check the subtraction below would step before the start of a short text.
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      const auto fold = [](char c) {
                        // Folds ASCII letters only, whatever the locale; the bytes of other
                        // characters must match exactly.
                        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
                      };
                      return fold(a) == fold(b);
                    });
}

}  // namespace

Rgb EditBackground(EditColour colour) {
  switch (colour) {
    case EditColour::Normal:
      return {0xff, 0xff, 0xff};
    case EditColour::InfoTip:
      return {0xff, 0xff, 0xe1};
    case EditColour::Green:
      return {0x00, 0xc0, 0x00};  // light enough for black text
    case EditColour::Yellow:
      return {0xff, 0xff, 0x00};
    case EditColour::Red:
      return {0xff, 0x00, 0x00};
  }
  // Reached only by a value outside the enumerators, which gets white.
  return {0xff, 0xff, 0xff};
}

WindowChanges WindowPresenter::Show(std::shared_ptr<const WindowState> state) {
  WindowChanges changes;
  // Borrowed from shown_, so every comparison has to come before shown_ is replaced below.
  const WindowState* last = shown_.get();
  for (size_t i = 0; i < kWindowEditBoxes.size(); ++i) {
    if (last == nullptr || last->editBoxes[i].text != state->editBoxes[i].text)
      changes.editTexts.push_back(i);
    if (last == nullptr || last->editBoxes[i].colour != state->editBoxes[i].colour) {
      changes.editColours.push_back(i);
    }
  }
  for (size_t i = 0; i < kWindowButtons.size(); ++i) {
    if (last == nullptr || last->buttonCaptions[i] != state->buttonCaptions[i]) changes.buttons.push_back(i);
  }
  changes.caption = last == nullptr || last->caption != state->caption;

  const std::vector<std::string>& lines = state->reportLines;
  if (last == nullptr) {
    changes.report = {ReportChange::Kind::kReplace, lines};
  } else if (last->reportLines != lines) {
    const std::vector<std::string>& shown = last->reportLines;
    // Shown {a, b} and new {a, b, c} append just {c}; a changed, shorter or previously empty
    // report is replaced. The size test comes first because std::equal reads as many new lines as
    // there are shown ones.
    const bool appended = !shown.empty() && lines.size() > shown.size() &&
                          std::equal(shown.begin(), shown.end(), lines.begin());
    if (appended) {
      changes.report = {ReportChange::Kind::kAppend,
                        {lines.begin() + static_cast<std::ptrdiff_t>(shown.size()), lines.end()}};
    } else {
      changes.report = {ReportChange::Kind::kReplace, lines};
    }
  }
  // A counter rather than a flag: a second request differs from the first, and several between two
  // shown states make one scroll.
  changes.scrollReportToTop = last == nullptr || last->scrollsToTop != state->scrollsToTop;
  // With entry 2 selected and 5 clicked during a run, chosenIndex_ stays 5 and checkedIndex is -1.
  // Once a state with itemIndex 5 arrives after the run, the choice is forgotten and the list
  // follows the state again.
  if (chosenIndex_ == state->itemIndex && !runGoing_) chosenIndex_ = -1;
  changes.checkedIndex = chosenIndex_ < 0 ? state->itemIndex : -1;
  // TrackProgress reads shown_, so the new state must be in place first.
  shown_ = std::move(state);
  TrackProgress();
  return changes;
}

std::string WindowPresenter::ButtonHint(size_t position) const {
  if (shown_ == nullptr || position >= kWindowButtons.size()) return {};
  if (shown_->buttonCaptions[position] == kRunButtonCaption) return kRunButtonStopHint;
  return ButtonEnabled(position) ? "" : kBusyHint;
}

bool WindowPresenter::ButtonEnabled(size_t position) const {
  if (position >= kWindowButtons.size()) return false;
  if (shown_ != nullptr && shown_->buttonCaptions[position] == kRunButtonCaption) return true;
  // For a command-line run runButton_ is empty and equals no position, so every run button is
  // disabled unless its caption reads "Running".
  return !kWindowButtons[position].startsRun || !runGoing_ || runButton_ == position;
}

WindowPresenter::RunClick WindowPresenter::ClickRun(std::optional<size_t> button) {
  if (runGoing_) {
    // The shown caption decides, not runButton_: a second click that comes before "Running" is
    // shown is ignored instead of stopping the run. The stop itself is recorded by RequestStop.
    if (button && shown_ != nullptr && *button < kWindowButtons.size() &&
        shown_->buttonCaptions[*button] == kRunButtonCaption) {
      return RunClick::kStop;
    }
    ShowNote(kIgnoredClickNote);
    return RunClick::kIgnored;
  }
  runGoing_ = true;
  stopRequested_ = false;
  runButton_ = button;
  lastRunText_.clear();
  return RunClick::kStart;
}

std::vector<SmallCommand> WindowPresenter::RunEnded() {
  runGoing_ = false;
  stopRequested_ = false;
  runButton_.reset();
  // Taken out and reset, so that the held commands are returned once and leave the status line.
  const AfterRun after = afterRun_;
  afterRun_ = {};
  std::vector<SmallCommand> commands;
  if (after.selection >= 0) commands.push_back({SmallCommand::Kind::kSelect, after.selection});
  if (after.errorDialog >= 0) commands.push_back({SmallCommand::Kind::kErrorDialog, after.errorDialog});
  if (after.clear) commands.push_back({SmallCommand::Kind::kClearBeforeRun});
  if (after.clean) commands.push_back({SmallCommand::Kind::kClean});
  return commands;
}

std::optional<SmallCommand> WindowPresenter::Click(SmallCommand command) {
  // Set before the test for a run, so the check mark stays on the choice whether the command is
  // queued now or held.
  if (command.kind == SmallCommand::Kind::kSelect) chosenIndex_ = command.value;
  if (!runGoing_) return command;
  switch (command.kind) {
    case SmallCommand::Kind::kClear:
    case SmallCommand::Kind::kClearBeforeRun:
      afterRun_.clear = true;
      break;
    case SmallCommand::Kind::kClean:
      afterRun_.clean = true;
      break;
    case SmallCommand::Kind::kSelect:
      // A later choice replaces an earlier one; only the last is returned by RunEnded.
      afterRun_.selection = command.value;
      break;
    case SmallCommand::Kind::kErrorDialog:
      afterRun_.errorDialog = command.value != 0 ? 1 : 0;
      break;
  }
  return std::nullopt;
}

bool WindowPresenter::RequestStop() {
  if (!runGoing_ || stopRequested_) return false;
  stopRequested_ = true;
  // The stop is the newer news: it replaces a note about an ignored click.
  note_.clear();
  return true;
}

// Acts on the change between going and not going. The run's last state must be shown before
// RunEnded, which clears stopRequested_; otherwise the text about the stopped run would be lost.
void WindowPresenter::TrackProgress() {
  const RunProgress& progress = shown_->progress;
  if (progress.Going()) {
    if (!lastProgress_.Going()) lastRunText_.clear();
    lastProgress_ = progress;
  } else if (lastProgress_.Going()) {
    // The ended run's own counts: the window may not have shown its last step.
    if (stopRequested_) lastRunText_ = StoppedRunText(progress.ended ? progress : lastProgress_);
    lastProgress_ = RunProgress{};
  }
}

std::string WindowPresenter::StatusText() const {
  if (!note_.empty()) return note_;
  std::vector<std::string> parts;
  if (runGoing_ && stopRequested_) {
    parts.push_back(StoppingText(lastProgress_));
  } else if (std::string progress = RunProgressText(lastProgress_); !progress.empty()) {
    parts.push_back(std::move(progress));
  }
  if (afterRun_.selection >= 0) {
    const auto index = static_cast<size_t>(afterRun_.selection);
    // An index without a name is shown as its number.
    parts.push_back((index < candidateNames_.size() ? candidateNames_[index] : std::to_string(index)) +
                    " for the next run");
  }
  if (afterRun_.errorDialog >= 0) {
    parts.push_back(std::string("error dialog ") + (afterRun_.errorDialog == 1 ? "on" : "off") +
                    " from the next run");
  }
  if (afterRun_.clear) parts.emplace_back("Clear after the run");
  if (afterRun_.clean) parts.emplace_back("Clean after the run");
  if (parts.empty()) return lastRunText_;
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

WindowPresenter::CloseStep WindowPresenter::CloseRequested() {
  // Tested before quitRequested_, which is still set once the close is approved and would
  // otherwise block it for good.
  if (closeApproved_) return CloseStep::kClose;
  if (quitRequested_) return CloseStep::kIgnore;
  if (runGoing_) return CloseStep::kAskStopAndQuit;
  quitRequested_ = true;
  return CloseStep::kQueueClose;
}

WindowPresenter::CloseStep WindowPresenter::StopAndQuitAnswered(bool yes) {
  if (!yes || quitRequested_) return CloseStep::kIgnore;
  // The result does not matter: the run may have ended or been asked to stop while the question
  // was open, and the close is queued either way.
  RequestStop();
  quitRequested_ = true;
  return CloseStep::kQueueClose;
}

bool IsHtmlReportName(std::string_view fileName) {
  return EndsWithIgnoringCase(fileName, ".html") || EndsWithIgnoringCase(fileName, ".htm");
}

std::string SaveFileName(std::string chosen, bool htmlFilter) {
  // "a" becomes "a.html" and "a.txt" becomes "a.txt.html"; an empty name stays empty.
  if (htmlFilter && !chosen.empty() && !IsHtmlReportName(chosen)) chosen += ".html";
  return chosen;
}

void SaveReport(const std::string& fileName, const std::vector<std::string>& lines,
                const MachineTexts& texts) {
  if (IsHtmlReportName(fileName)) {
    SaveText(fileName, PanelHtmlReport(lines, texts));
  } else {
    SaveTextLines(fileName, lines);
  }
}

bool FitsAMessageBox(std::string_view text) {
  if (text.size() > kLongestBoxText) return false;
  // Line breaks and tabs count as control characters too. The cast keeps bytes from 0x80 up from
  // comparing as negative where char is signed.
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The lead byte gives the length and the top bits, each following byte six more: E2 82 AC yields
// 0x02, 0x82, then 0x20AC. An empty text is valid.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    std::uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xe0) == 0xc0) {
      length = 2;
      code = byte & 0x1f;
    } else if ((byte & 0xf0) == 0xe0) {
      length = 3;
      code = byte & 0x0f;
    } else if ((byte & 0xf8) == 0xf0) {
      length = 4;
      code = byte & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid, and the loop below must not read past
    // it.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are no UTF-8.
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (code < kLeast[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return false;
    i += length;
  }
  return true;
}

std::string PageNumberText(int page, int pages) {
  return "Page " + std::to_string(page) + " of " + std::to_string(pages);
}

int PageCount(size_t lines, int perPage) {
  if (perPage < 1) perPage = 1;
  // Rounds up: at 20 per page, 41 lines give 60 / 20 = 3 pages and 40 give 59 / 20 = 2; no lines
  // give 0, raised to 1.
  return std::max(
      1, static_cast<int>((lines + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage)));
}

}  // namespace strlenbv
