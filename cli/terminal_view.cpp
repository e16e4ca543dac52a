#include "cli/terminal_view.h"

#include <cstdio>

#include "platform/terminal.h"

namespace strlenbv {

TerminalView::TerminalView() : progressShown_(StandardErrorIsTerminal()) {}

void TerminalView::ReportLineAdded(const std::string& line) {
  if (progressLineOpen_) {
    std::fputs(EraseLine(), stderr);
    progressLineOpen_ = false;
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void TerminalView::ShowMessageBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void TerminalView::ShowError(const std::string& text) {
  std::fprintf(stderr, "strlenbv-cli: %s\n", text.c_str());
}

void TerminalView::StartProgress(int total) {
  total_ = total;
  start_ = std::chrono::steady_clock::now();
}

void TerminalView::Progress(int done, const std::string& current) {
  if (!progressShown_ || total_ <= 0) return;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string left = "--:--";
  if (done > 0) {
    const long seconds = static_cast<long>(elapsed / done * (total_ - done) + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    left = text;
  }
  std::fprintf(stderr, "%s[%d/%d] %s  (about %s left)", EraseLine(), done, total_, current.c_str(),
               left.c_str());
  std::fflush(stderr);
  progressLineOpen_ = true;
}

void TerminalView::EndProgress() {
  if (progressLineOpen_) std::fputs(EraseLine(), stderr);
  progressLineOpen_ = false;
  total_ = 0;
}

ProgressScope::ProgressScope(TerminalView& view, int total, std::function<void()> onRepaint) : view_(view) {
  view_.StartProgress(total);
  view_.onRepaint = std::move(onRepaint);
}

ProgressScope::~ProgressScope() {
  view_.onRepaint = nullptr;
  view_.EndProgress();
}

}  // namespace strlenbv
