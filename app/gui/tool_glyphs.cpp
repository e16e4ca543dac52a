#include "app/gui/tool_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>

namespace strlenbv {
namespace {

constexpr int kSize = 16;

// Outlines: dark on a light face, light on a dark one; either stands out at least 4.5 : 1 from the
// face, whatever colour the theme gives it.
QColor InkOn(const QColor& face) {
  const QColor dark(0x20, 0x20, 0x20);
  const QColor light(0xf0, 0xf0, 0xf0);
  return ContrastRatio(dark, face) >= ContrastRatio(light, face) ? dark : light;
}

QIcon Draw(const QPalette& palette, const std::function<void(QPainter&, const QColor& ink)>& paint) {
  const QColor ink = InkOn(palette.color(QPalette::Active, QPalette::Button));
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(kSize * scale, kSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, ink);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

double Luminance(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QIcon SaveGlyph(const QPalette& palette) {
  return Draw(palette, [](QPainter& p, const QColor& ink) {
    // A diskette: body, shutter and label.
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0x2f, 0x5f, 0xa8));
    QPainterPath body;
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

QIcon PrintGlyph(const QPalette& palette) {
  return Draw(palette, [](QPainter& p, const QColor& ink) {
    // A printer with a sheet coming out of it; the lines on the sheet are always dark on its white.
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x80, 0x80, 0x88));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
    p.drawLine(QPointF(6, 13), QPointF(9, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0xc0, 0x40));
    p.drawEllipse(QPointF(12.5, 7.5), 0.9, 0.9);
  });
}

QIcon AboutGlyph(const QPalette& palette) {
  return Draw(palette, [](QPainter& p, const QColor& ink) {
    // An "i" in a blue disc.
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0x2f, 0x6f, 0xc8));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.8), 1.3, 1.3);
    p.drawRoundedRect(QRectF(6.8, 7, 2.4, 5.8), 0.8, 0.8);
  });
}

QIcon CloseGlyph(const QPalette& palette) {
  return Draw(palette, [](QPainter& p, const QColor& ink) {
    // A red cross in the outline's colour: the outline keeps its shape on any face.
    QPainterPath cross;
    cross.moveTo(3.5, 3.5);
    cross.lineTo(12.5, 12.5);
    cross.moveTo(12.5, 3.5);
    cross.lineTo(3.5, 12.5);
    p.strokePath(cross, QPen(ink, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.strokePath(cross, QPen(QColor(0xd0, 0x20, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
  });
}

}  // namespace strlenbv
