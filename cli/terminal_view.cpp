#include "cli/terminal_view.h"

#include <climits>

#include "platform/terminal.h"

namespace strlenbv {

TerminalView::TerminalView() : TerminalView(stderr, StandardErrorIsTerminal()) {}

TerminalView::TerminalView(std::FILE* errors, bool terminal) : errors_(errors), progressShown_(terminal) {}

void TerminalView::ClearProgressLine() {
  if (!progressLineOpen_) return;
  std::fputs(EraseLine(), errors_);
  progressLineOpen_ = false;
}

void TerminalView::ReportLineAdded(const std::string& line) {
  ClearProgressLine();
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void TerminalView::Note(const std::string& text) {
  ClearProgressLine();
  std::fprintf(errors_, "%s\n", text.c_str());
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
  std::fprintf(errors_, "%s%s", EraseLine(), ProgressLine(p).c_str());
  std::fflush(errors_);
  progressLineOpen_ = true;
}

std::string ProgressLine(const RunProgress& p) {
  // A sweep counts its points, the other runs their candidate steps.
  long long done = p.done, total = p.total;
  if (p.pointsTotal > 0) {
    const long long unit = TerminalView::PointUnit(p.pointsTotal);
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
  std::string test = TestProgressText(p);
  if (!test.empty()) test = "  " + test;
  char line[128];
  std::snprintf(line, sizeof line, "[%lld/%lld] ", done, total);
  return line + p.current + test + "  (about " + left + " left)";
}

}  // namespace strlenbv
