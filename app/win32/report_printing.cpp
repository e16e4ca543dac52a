/*
 * Prints the given lines as one job on the printer picked in the system's dialog. PrintReportLines
 * takes the device context that the dialog returns, lays the page out in the printer's own dots
 * and then draws page after page. A refused job or page is raised as a std::runtime_error, while a
 * cancelled dialog just returns. The job ends with EndDoc or, after a failed page, with AbortDoc.
 */
#include "app/win32/report_printing.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commdlg.h>

#include <algorithm>
#include <stdexcept>

#include "app/win32/win32_text.h"
#include "app/window/window_presenter.h"

namespace strlenbv::win32 {
namespace {

// Ends the printer's device context however printing ends.
struct PrinterContext {
  HDC dc;
  HGLOBAL devMode, devNames;
  // The dialog allocates both memory blocks and leaves it to its caller to free them.
  ~PrinterContext() {
    if (dc != nullptr) DeleteDC(dc);
    if (devMode != nullptr) GlobalFree(devMode);
    if (devNames != nullptr) GlobalFree(devNames);
  }
};

HFONT PrinterFont(HDC dc, int points, int weight) {
  // The negative height asks for the character height without internal leading, as a point size
  // means it. At 600 dots per inch 8 points give MulDiv(8, 600, 72) = 67 dots.
  return CreateFontW(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
}

// Measures the font selected into `dc` at the time, so the caller selects the one it wants first.
int LineHeight(HDC dc) {
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

}  // namespace

void PrintReportLines(HWND owner, const std::vector<std::string>& lines, const std::vector<int>& tabStopsPt) {
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  // The copies flag leaves copies and collation to the printer driver, so the pages are sent only
  // once here.
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
  if (!PrintDlgW(&dialog)) {
    const DWORD error = CommDlgExtendedError();
    if (error == 0) return;  // cancelled
    if (error == PDERR_NODEFAULTPRN || error == PDERR_NODEVICES) {
      throw std::runtime_error(
          "There is no default printer to print the results on. Install a printer, or save "
          "the results to a file.");
    }
    throw std::runtime_error("The print dialog failed (error " + std::to_string(error) + ")");
  }
  const PrinterContext printer{dialog.hDC, dialog.hDevMode, dialog.hDevNames};
  HDC dc = printer.dc;

  const std::wstring title = ToolText(kPrintTitle);
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = title.c_str();
  if (StartDocW(dc, &document) <= 0) {
    throw std::runtime_error(std::string("The printer did not accept the job \"") + kPrintTitle + "\".");
  }
  HFONT body = PrinterFont(dc, 8, FW_NORMAL);
  HFONT heading = PrinterFont(dc, 10, FW_BOLD);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  // Half an inch inside the printable area on every side.
  const int left = dpiX / 2, top = dpiY / 2, right = width - dpiX / 2, bottom = height - dpiY / 2;
  HGDIOBJ old = SelectObject(dc, heading);
  const int headingHeight = LineHeight(dc);
  SelectObject(dc, body);
  // At least 1, because the page height is divided by it below.
  const int lineHeight = std::max(1, LineHeight(dc));
  // The heading and a rule above the lines, the page number below them, a line's room apart.
  const int first = top + headingHeight + lineHeight;
  // Two line heights stay free at the foot for the page number and its gap. With bottom 6000,
  // first 500 and a line height of 100, (6000 - 200 - 500) / 100 = 53 lines go on a page.
  const int perPage = std::max(1, (bottom - 2 * lineHeight - first) / lineHeight);
  const int pages = PageCount(lines.size(), perPage);
  std::vector<int> tabs;
  for (int point : tabStopsPt) tabs.push_back(MulDiv(point, dpiX, 72));

  bool failed = false;
  for (int page = 1; page <= pages && !failed; ++page) {
    if (StartPage(dc) <= 0) {
      failed = true;
      break;
    }
    // Selected anew on each page, because the page before left the body font in the context.
    SelectObject(dc, heading);
    TextOutW(dc, left, top, title.c_str(), static_cast<int>(title.size()));
    MoveToEx(dc, left, top + headingHeight + lineHeight / 3, nullptr);
    LineTo(dc, right, top + headingHeight + lineHeight / 3);
    SelectObject(dc, body);
    // With 53 lines to a page, page 3 takes the indices 106 to 158; the last page stops at the end
    // of `lines`.
    const size_t from = static_cast<size_t>(page - 1) * static_cast<size_t>(perPage);
    const size_t to = std::min(lines.size(), from + static_cast<size_t>(perPage));
    for (size_t i = from; i < to; ++i) {
      const std::wstring line = ToolText(lines[i]);
      // The last argument makes the tab stops count from the left margin, not from the edge of the
      // page.
      TabbedTextOutW(dc, left, first + static_cast<int>(i - from) * lineHeight, line.c_str(),
                     static_cast<int>(line.size()), static_cast<int>(tabs.size()), tabs.data(), left);
    }
    const std::wstring number = ToolText(PageNumberText(page, pages));
    SIZE extent;
    GetTextExtentPoint32W(dc, number.c_str(), static_cast<int>(number.size()), &extent);
    TextOutW(dc, (left + right - extent.cx) / 2, bottom - lineHeight, number.c_str(),
             static_cast<int>(number.size()));
    if (EndPage(dc) <= 0) failed = true;
  }
  // A font must not be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(body);
  DeleteObject(heading);
  if (failed) {
    // The exception comes after the fonts are deleted, since no destructor frees them as
    // PrinterContext frees the context.
    AbortDoc(dc);
    throw std::runtime_error(std::string("The printer did not accept the job \"") + kPrintTitle + "\".");
  }
  EndDoc(dc);
}

}  // namespace strlenbv::win32
