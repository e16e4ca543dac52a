// The main window at the scale factor this suite runs under (QT_SCALE_FACTOR; CTest runs it at 1, 1.25,
// 1.5 and 2 on a screen that holds the window at each): no scroll bar where the content fits, every
// caption whole, and every glyph standing out from its face under a light and a dark palette.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/gui/tool_glyphs.h"
#include "tests/gui/gui_test_support.h"

namespace strlenbv::gui_test {
namespace {

QPalette DarkPalette() {
  QPalette dark;
  for (auto [role, colour] : {std::pair{QPalette::Window, QColor(0x2d, 0x2d, 0x30)},
                              {QPalette::WindowText, QColor(Qt::white)},
                              {QPalette::Base, QColor(0x1e, 0x1e, 0x1e)},
                              {QPalette::Text, QColor(Qt::white)},
                              {QPalette::Button, QColor(0x3c, 0x3c, 0x40)},
                              {QPalette::ButtonText, QColor(Qt::white)},
                              {QPalette::ToolTipBase, QColor(0x1e, 0x1e, 0x1e)},
                              {QPalette::ToolTipText, QColor(Qt::white)}}) {
    dark.setColor(role, colour);
  }
  return dark;
}

// The visible scroll bars of the window, by the object name of the area they
// scroll, in order.
QString ShownScrollBars(QWidget& window) {
  QStringList shown;
  for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
    if (!bar->isVisibleTo(&window)) continue;
    QWidget* area = bar->parentWidget();
    while (area != nullptr && qobject_cast<QAbstractScrollArea*>(area) == nullptr)
      area = area->parentWidget();
    shown << (area != nullptr ? area->objectName() : QString("?")) +
                 (bar->orientation() == Qt::Vertical ? " vertical" : " horizontal");
  }
  shown.sort();
  return shown.join(", ");
}

// The share of the outline of `icon`, drawn at the window's device pixel ratio, that stands out from
// `face` by at least 3 : 1, the least contrast of a control's graphics: the glyph's shape shows when most
// of its outline does. The outline is the glyph's opaque pixels next to a clear one.
double OutlineStandingOut(const QIcon& icon, const QColor& face, qreal devicePixelRatio) {
  const QImage glyph =
      icon.pixmap(QSize(16, 16), devicePixelRatio).toImage().convertToFormat(QImage::Format_ARGB32);
  const auto opaque = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < glyph.width() && y < glyph.height() && qAlpha(glyph.pixel(x, y)) >= 128;
  };
  int outline = 0, standingOut = 0;
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = 0; x < glyph.width(); ++x) {
      if (!opaque(x, y) || (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1))) {
        continue;
      }
      ++outline;
      // The pixel as it shows over the face.
      const QColor ink = glyph.pixelColor(x, y);
      const double a = ink.alphaF();
      const QColor shown =
          QColor::fromRgbF(ink.redF() * a + face.redF() * (1 - a), ink.greenF() * a + face.greenF() * (1 - a),
                           ink.blueF() * a + face.blueF() * (1 - a));
      standingOut += ContrastRatio(shown, face) >= 3;
    }
  }
  return outline == 0 ? 0 : static_cast<double>(standingOut) / outline;
}

}  // namespace

class ScaleThemeTest : public QObject {
  Q_OBJECT

 private slots:
  void theScreenHoldsTheWindow() {
    // The suite means something only where the window fits: otherwise it scrolls, rightly.
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(available.width() >= 1100 && available.height() >= 800,
             qPrintable(QString("%1 x %2").arg(available.width()).arg(available.height())));
  }

  // Regression: at a scale factor of 1.5 a scroll bar showed over content that fitted.
  void noScrollBarWhereTheContentFits() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(WaitIdle(form));
    QCOMPARE(form.size(), QSize(992, 686));
    QCOMPARE(ShownScrollBars(form), QString());
    QTest::mouseClick(Button(form, "ValidateAllButton"), Qt::LeftButton);
    QVERIFY(WaitIdle(form));
    QCOMPARE(PanelLines(form).size(), 3);
    QCOMPARE(ShownScrollBars(form), QString());
    // Where the lines do not fit, the panel's bars come, each for its own direction (the panel measures
    // the lines it has shown: the long one is last, where the panel scrolls to).
    OnWorker(form, [](Workbench& workbench) {
      for (int i = 0; i < 60; ++i) workbench.ReportRichEdit.Add("StrLen_Line\t0\tPassed");
      workbench.ReportRichEdit.Add("StrLen_" + std::string(200, 'W'));
    });
    QTRY_COMPARE(ShownScrollBars(form), QString("ReportRichEdit horizontal, ReportRichEdit vertical"));
  }

  // Regression: the room kept for the window manager's frame was counted in scaled pixels, so that at
  // 1.5 a 1920 x 1080 screen seemed too small and the window scrolled. A frame is drawn in device
  // pixels: at 1, 1.25 and 1.5 the window and a 40-pixel title bar fit that screen; at 2 they do not.
  void aFullHdScreenHoldsTheWindowUpToAScaleOf1Point5() {
    TMainForm form(BrokenRows(), {});
    const qreal ratio = form.devicePixelRatioF();
    form.FitToScreen((QSizeF(1920, 1080) / ratio).toSize());
    form.show();
    QVERIFY(WaitIdle(form));
    if (ratio <= 1.5) {
      QCOMPARE(form.size(), QSize(992, 686));
      QCOMPARE(ShownScrollBars(form), QString());
    } else {
      QVERIFY(form.width() < 992 && form.height() < 686);
      QCOMPARE(ShownScrollBars(form), QString("ClientScrollArea horizontal, ClientScrollArea vertical"));
    }
  }

  // Each caption ends inside its control, and each label inside the window.
  void everyCaptionIsWhole() {
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    for (QLabel* label : form.findChildren<QLabel*>()) {
      if (!label->isVisibleTo(&form) || label->text().isEmpty()) continue;
      QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
      const QRect inWindow(label->mapTo(&form, QPoint(0, 0)), label->size());
      QVERIFY2(form.rect().contains(inWindow), qPrintable(label->objectName()));
    }
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(&form) || button->text().isEmpty()) continue;
      const QFontMetrics metrics(button->font());
      // The widest of the caption's lines, with the room the style keeps for the check mark or frame.
      int widest = 0;
      for (const QString& line : QString(button->text()).remove('&').split('\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
      }
      const int frame = qobject_cast<QCheckBox*>(button) != nullptr ? 20 : 8;
      QVERIFY2(widest + frame <= button->width(), qPrintable(button->objectName()));
    }
  }

  // Regression: under a dark palette the Close and Print glyphs vanished into their faces. Each glyph
  // stands out from the face it stands on and follows a change of palette; the same glyph drawn for
  // the other palette's face (dark outlines, as before) does not stand out on a dark one.
  void everyGlyphStandsOutUnderLightAndDark() {
    const QPalette light = QApplication::palette();
    const QPalette dark = DarkPalette();
    const struct {
      const char* button;
      QIcon (*glyph)(const QPalette&);
    } kGlyphs[] = {{"SaveAsSpeedButton", SaveGlyph},
                   {"PrintSpeedButton", PrintGlyph},
                   {"AboutSpeedButton", AboutGlyph},
                   {"CloseBitBtn", CloseGlyph}};
    TMainForm form(BrokenRows(), {});
    form.show();
    QVERIFY(WaitIdle(form));
    const qreal ratio = form.devicePixelRatioF();
    const double enough = 0.75;
    for (const QPalette* palette : {&light, &dark, &light}) {
      QApplication::setPalette(*palette);
      QCoreApplication::processEvents();
      for (const auto& glyph : kGlyphs) {
        auto* button = form.findChild<QAbstractButton*>(glyph.button);
        // A tool button without the pointer over it draws no face: it stands on the toolbar.
        const QColor face = qobject_cast<QToolButton*>(button) != nullptr
                                ? button->palette().color(QPalette::Window)
                                : button->palette().color(QPalette::Button);
        const double shown = OutlineStandingOut(button->icon(), face, ratio);
        QVERIFY2(
            shown >= enough,
            qPrintable(
                QString("%1 on %2: %3 of its outline stands out").arg(glyph.button, face.name()).arg(shown)));
        if (palette == &dark) {
          const double drawnForLight = OutlineStandingOut(glyph.glyph(light), face, ratio);
          QVERIFY2(drawnForLight < enough,
                   qPrintable(QString("%1 drawn for a light face: %2 of its outline stands out")
                                  .arg(glyph.button)
                                  .arg(drawnForLight)));
        }
      }
    }
    QApplication::setPalette(light);
  }
};

}  // namespace strlenbv::gui_test

QTEST_MAIN(strlenbv::gui_test::ScaleThemeTest)
#include "scale_theme_test.moc"
