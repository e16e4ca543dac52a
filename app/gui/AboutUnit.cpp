/*
 * Builds the fixed-size About dialog and runs it modally. The constructor makes the child widgets
 * once, each owned by its Qt parent, and connects the button to accept(). ShowModal() can then be
 * called repeatedly: it centres the window and blocks until the dialog is closed.
 */
#include "app/gui/AboutUnit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace strlenbv {
namespace {

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutForm");
  setWindowTitle("About");
  setFixedSize(227, 213);
  setModal(true);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(8, 8, 209, 161);

  ProgramIcon = PlaceLabel(panel, "ProgramIcon", {}, {8, 8, 65, 57});
  ProgramIcon->setPixmap(QPixmap(":/strlenbv/icons/strlenbv.png"));
  // Stretches the picture to the label's 65 by 57 pixels, whatever the pixmap's own size.
  ProgramIcon->setScaledContents(true);

  ProductName = PlaceLabel(panel, "ProductName", "Product Name: StrLen Benchmark and Validation Tool",
                           {8, 80, 186, 26});
  ProductName->setWordWrap(true);
  ProjectCredit = PlaceLabel(panel, "ProjectCredit", "Made for the Korvex StrLen project", {8, 112, 193, 16});
  AuthorCredit = PlaceLabel(panel, "AuthorCredit", "Written by the StrLenBV developers", {8, 136, 193, 16});

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(71, 180, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TAboutForm::ShowModal() {
  // Worked out at each call: with a free area of 1920 by 1080 at the origin, (959, 539) less (113,
  // 106) puts the top left corner at (846, 433).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  return exec();
}

}  // namespace strlenbv
