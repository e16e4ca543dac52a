/*
 * Paints the toolbar icons in code. The glyph functions hand Draw a lambda that works in 16 x 16
 * logical units; Draw runs it once for normal and once for double density, and puts both pixmaps
 * into one QIcon for Qt to choose from.
 */
#include "app/gui/tool_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace strlenbv {
namespace {

constexpr int kSize = 16;
const QColor kInk(0x20, 0x20, 0x20);

QIcon Draw(const std::function<void(QPainter&)>& paint) {
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(kSize * scale, kSize * scale);
    // At scale 2 the pixmap has 32 x 32 pixels, but the painter still sees 16 x 16 units. The
    // ratio has to be set before the painter opens on the pixmap.
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon SaveGlyph() {
  return Draw([](QPainter& p) {
    // A diskette: body, shutter and label.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x2f, 0x5f, 0xa8));
    QPainterPath body;
    // Coordinates end in .5 so that the 1-unit pen covers whole pixels: centred on 1.5 it spans 1
    // to 2 and stays sharp under antialiasing.
    body.moveTo(1.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(QRectF(4.5, 1.5, 7, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
  });
}

QIcon PrintGlyph() {
  return Draw([](QPainter& p) {
    // A printer with a sheet coming out of it.
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    // The order of painting gives the depth: the body, starting at 5.5, covers this sheet's lower
    // edge at 6.5, and the second sheet is painted over the body.
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x80, 0x80, 0x88));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
    p.drawLine(QPointF(6, 13), QPointF(9, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0xc0, 0x40));
    p.drawEllipse(QPointF(12.5, 7.5), 0.9, 0.9);
  });
}

QIcon AboutGlyph() {
  return Draw([](QPainter& p) {
    // An "i" in a blue disc.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x2f, 0x6f, 0xc8));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.8), 1.3, 1.3);
    p.drawRoundedRect(QRectF(6.8, 7, 2.4, 5.8), 0.8, 0.8);
  });
}

}  // namespace strlenbv
