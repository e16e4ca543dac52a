/*
 * Lays the report out as a QTextDocument measured for the printer and paints it page by page.
 * PrintReportLines opens the painter first and then has ReportDocument build the layout for the
 * same printer. A missing default printer or a refused job ends in a std::runtime_error.
 */
#include "app/gui/report_printing.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <stdexcept>

#include "app/gui/message_boxes.h"

namespace strlenbv {

std::unique_ptr<QPrinter> DefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    throw std::runtime_error(
        "There is no default printer to print the results on. Install a printer, or save "
        "the results to a file.");
  }
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::unique_ptr<QTextDocument> ReportDocument(const std::vector<std::string>& lines, const QFont& font,
                                              const std::vector<int>& tabStopsPt, QPrinter& printer) {
  auto document = std::make_unique<QTextDocument>();
  // Makes the layout measure text at the printer's resolution instead of the screen's, in line
  // with the page size below, which is in printer pixels.
  document->documentLayout()->setPaintDevice(&printer);
  // The page is already the printable area, so the document's default margin would only narrow it.
  document->setDocumentMargin(0);
  document->setDefaultFont(font);
  document->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
  QString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += ToolText(lines[i]);
  }
  document->setPlainText(text);
  // The layout scales tab positions from 96 dots per inch to the printer's resolution.
  QList<QTextOption::Tab> tabs;
  // A stop at 95 points becomes 95 * 96 / 72.0 = 126.67; the floating-point divisor keeps the
  // fraction.
  for (int points : tabStopsPt) tabs.append(QTextOption::Tab(points * 96 / 72.0, QTextOption::LeftTab));
  QTextBlockFormat format;
  format.setTabPositions(tabs);
  QTextCursor all(document.get());
  // Tab stops belong to paragraphs, so the format is merged over the whole text, after
  // setPlainText has created the paragraphs.
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(format);
  return document;
}

void PrintReportLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font,
                      const std::vector<int>& tabStopsPt) {
  // Set before the painter begins, because that is when the job starts.
  printer.setDocName(kPrintJobTitle);
  QPainter painter;
  if (!painter.begin(&printer)) {
    throw std::runtime_error(std::string("The printer did not accept the job \"") + kPrintJobTitle + "\".");
  }

  const std::unique_ptr<QTextDocument> document = ReportDocument(lines, font, tabStopsPt, printer);
  const QSizeF page = document->pageSize();
  // The painter's origin is the printable area's corner; each page shows its own slice.
  for (int number = 0; number < document->pageCount(); ++number) {
    // begin has already opened the first page, so three pages need two calls.
    if (number > 0) printer.newPage();
    painter.save();
    // With a page height of 1000, page index 2 is shifted up by 2000 and the slice from 2000 to
    // 3000 lands at 0 to 1000. The save and restore around it keep the shifts from adding up.
    painter.translate(0, -number * page.height());
    document->drawContents(&painter, QRectF(0, number * page.height(), page.width(), page.height()));
    painter.restore();
  }
  painter.end();
}

}  // namespace strlenbv
