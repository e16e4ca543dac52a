#include "cli/terminal_view.h"

#include <climits>
#include <cstdio>

#include "platform/terminal.h"

namespace strlenbv {

TerminalView::TerminalView() : progressShown_(StandardErrorIsTerminal()) {}

void TerminalView::ClearProgressLine() {
  if (!progressLineOpen_) return;
  std::fputs("\r\033[K", stderr);
  progressLineOpen_ = false;
}

void TerminalView::ReportLineAdded(const std::string& line) {
  ClearProgressLine();
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void TerminalView::Note(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "%s\n", text.c_str());
}

void TerminalView::ShowMessageBox(const std::string& caption, const std::string& text) {
  Note(caption + ": " + text);
}

void TerminalView::ShowError(const std::string& text) {
  Note("strlenbv-cli: " + text);
}

long long TerminalView::PointUnit(long long total) {
  return total / INT_MAX + 1;
}

void TerminalView::ShowProgress(const RunProgress& p) {
  if (!progressShown_) return;
  if (!p.Going()) {
    ClearProgressLine();
    return;
  }
  // A sweep counts its points, the other runs their candidate steps.
  long long done = p.done, total = p.total;
  if (p.pointsTotal > 0) {
    const long long unit = PointUnit(p.pointsTotal);
    done = p.points / unit;
    total = p.pointsTotal / unit;
  }
  std::string left = "--:--";
  if (done > 0) {
    const long seconds =
        static_cast<long>(p.seconds / static_cast<double>(done) * static_cast<double>(total - done) + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    left = text;
  }
  std::fprintf(stderr, "\r\033[K[%lld/%lld] %s  (about %s left)", done, total, p.current.c_str(),
               left.c_str());
  std::fflush(stderr);
  progressLineOpen_ = true;
}

}  // namespace strlenbv
