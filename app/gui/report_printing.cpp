/*
 * Lays the report out as a text document and paints it page by page onto a printer.
 * PrintReportPages first derives the heading, body and foot areas from the font's line height,
 * then has ReportDocument break the lines into pages of exactly the body's size, and finally draws
 * each page's frame around its slice of that document. The column headings are painted separately
 * from the document, so both must turn the same tab stops into the same device positions.
 */
#include "app/gui/report_printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <ctime>
#include <stdexcept>

#include "app/gui/message_boxes.h"
#include "platform/local_time.h"
#include "platform/regional_formats.h"
#include "sysinfo/os_description.h"
#include "sysinfo/processor_description.h"
#include "sysinfo/program_version.h"

namespace strlenbv {
namespace {

const QColor kInfoTip(0xff, 0xff, 0xe1);
const QColor kGreyBand(0xeb, 0xeb, 0xeb);
const QColor kRule(0x80, 0x80, 0x80);

// Where each column starts on the printer, in device pixels from the left edge.
std::vector<double> ColumnStarts(const std::vector<int>& tabStopsPt, const QPrinter& printer) {
  // The first column has no tab stop and starts at 0. A stop at 72 points on a 600 dpi printer
  // gives 72 * 600 / 72 = 600 pixels.
  std::vector<double> starts = {0};
  for (int points : tabStopsPt) starts.push_back(points * printer.logicalDpiX() / 72.0);
  return starts;
}

}  // namespace

PrintHeading SystemPrintHeading() {
  PrintHeading heading;
  heading.program = "StrLenBV " + ToolText(ProgramVersion());
  heading.machine = ToolText(ProcessorIdentification()) + "; " + ToolText(OperatingSystemDescription());
  // One reading of the clock serves both date and time, so they cannot fall on different sides of
  // midnight.
  const std::tm now = LocalTimeOf(std::time(nullptr)).fields;
  const RegionalFormats& formats = ProcessRegionalFormats();
  heading.printedAt = ToolText(FormatShortDate(formats, now) + " " +
                               FormatLongTime(formats, now.tm_hour, now.tm_min, now.tm_sec));
  return heading;
}

std::unique_ptr<QTextDocument> ReportDocument(const std::vector<std::string>& lines, const QFont& font,
                                              const std::vector<int>& tabStopsPt, QPrinter& printer,
                                              const QSizeF& pageSize) {
  auto document = std::make_unique<QTextDocument>();
  // Makes the layout measure fonts at the printer's resolution; with screen metrics, line heights
  // and page breaks would not fit the device-pixel page size.
  document->documentLayout()->setPaintDevice(&printer);
  // Qt's default margin would shift the text against the column headings, which are painted from x
  // = 0.
  document->setDocumentMargin(0);
  document->setDefaultFont(font);
  document->setPageSize(pageSize);
  QString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += ToolText(lines[i]);
  }
  document->setPlainText(text);
  // The layout scales tab positions from 96 dots per inch to the printer's resolution.
  QList<QTextOption::Tab> tabs;
  // A stop at 72 points becomes 96 here, which the layout scales to 600 pixels at 600 dpi, the
  // same place ColumnStarts gives.
  for (int points : tabStopsPt) tabs.append(QTextOption::Tab(points * 96 / 72.0, QTextOption::LeftTab));
  QTextBlockFormat format;
  format.setTabPositions(tabs);
  QTextCursor all(document.get());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(format);
  // Bands guide the eye along a line from its name to its numbers.
  QTextBlockFormat band;
  band.setBackground(printer.colorMode() == QPrinter::GrayScale ? kGreyBand : kInfoTip);
  int number = 0;
  for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next(), ++number) {
    // Counting starts at 0, so the first line stays plain and the second gets the first band. Each
    // line is one block, so a wrapped line keeps one colour.
    if (number % 2 == 0) continue;
    QTextCursor cursor(block);
    // Merging adds the background and keeps the tab positions set above; setting the format would
    // drop them.
    cursor.mergeBlockFormat(band);
  }
  return document;
}

int PrintReportPages(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font,
                     const std::vector<int>& tabStopsPt, const PrintHeading& heading) {
  printer.setDocName(kPrintJobTitle);
  QPainter painter;
  if (!painter.begin(&printer)) {
    throw std::runtime_error(std::string("The printer did not accept the job \"") + kPrintJobTitle + "\".");
  }
  QFont title = font;
  title.setPointSizeF(font.pointSizeF() + 2);
  title.setBold(true);
  const QFontMetricsF titleMetrics(title, &printer);
  const QFontMetricsF metrics(font, &printer);
  // Only the size of the page rectangle is used, because the painter's origin already lies at the
  // corner of the printable area.
  const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
  const double line = metrics.lineSpacing();

  // Heading: program and time on one line, the machine below, a rule; then the column headings and a
  // rule. The foot holds the page number.
  const QRectF titleLine(0, 0, page.width(), titleMetrics.lineSpacing());
  // With a title line of 120 and a text line of 100 pixels, the machine line spans 120 to 220, the
  // first rule lies at 270, the column headings span 320 to 420, the second rule lies at 445 and
  // the body starts at 495.
  const QRectF machineLine(0, titleLine.bottom(), page.width(), line);
  const double firstRule = machineLine.bottom() + line / 2;
  const QRectF columnsLine(0, firstRule + line / 2, page.width(), line);
  const double secondRule = columnsLine.bottom() + line / 4;
  const double bodyTop = secondRule + line / 2;
  const double footHeight = 2 * line;
  const QSizeF bodySize(page.width(), page.height() - bodyTop - footHeight);

  // The document must be paged with the same bodySize that cuts the slices below, or lines would
  // be split between pages.
  const std::unique_ptr<QTextDocument> document = ReportDocument(lines, font, tabStopsPt, printer, bodySize);
  const int pages = document->pageCount();
  const std::vector<double> columns = ColumnStarts(tabStopsPt, printer);
  for (int number = 0; number < pages; ++number) {
    // The printer starts on its first page, so only later pages ask for a new one.
    if (number > 0) printer.newPage();
    painter.setPen(Qt::black);
    painter.setFont(title);
    painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                     heading.program + QString::fromUtf8(" \u2013 ") + kPrintJobTitle);
    painter.setFont(font);
    painter.drawText(titleLine, Qt::AlignRight | Qt::AlignVCenter, heading.printedAt);
    painter.drawText(machineLine, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(heading.machine, Qt::ElideRight, machineLine.width()));
    // The headings in the lines' own font: a bold one would run into the next column.
    for (size_t i = 0; i < kReportColumnHeadings.size() && i < columns.size(); ++i) {
      // drawText at a point takes the baseline, hence the ascent added to the top of the line.
      painter.drawText(QPointF(columns[i], columnsLine.top() + metrics.ascent()), kReportColumnHeadings[i]);
    }
    // Width 0 is a cosmetic pen: one device pixel at any resolution.
    painter.setPen(QPen(kRule, 0));
    painter.drawLine(QPointF(0, firstRule), QPointF(page.width(), firstRule));
    painter.drawLine(QPointF(0, secondRule), QPointF(page.width(), secondRule));

    // The body: this page's slice of the document, below the heading.
    painter.save();
    // Moves this page's slice up to bodyTop. With a body 5305 high starting at 495, page two
    // shifts by 495 - 5305 = -4810, so document position 5305 lands at 495.
    painter.translate(0, bodyTop - number * bodySize.height());
    const QRectF slice(0, number * bodySize.height(), bodySize.width(), bodySize.height());
    // Set after the translation, so the clip is in document coordinates like the slice.
    painter.setClipRect(slice);
    // Short of the slice's lower edge: the first line of the next page starts on it.
    document->drawContents(&painter, slice.adjusted(0, 0, 0, -1));
    painter.restore();

    // restore() undid the shift and the clip but brought back the grey pen of the rules.
    painter.setPen(Qt::black);
    painter.setFont(font);
    // Uses the lower of the two lines kept for the foot; the upper one stays blank as a gap below
    // the body.
    painter.drawText(QRectF(0, page.height() - line, page.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString::fromStdString(PageNumberText(number + 1, pages)));
  }
  painter.end();
  return pages;
}

}  // namespace strlenbv
