// TAboutForm: the About window, created hidden at start and shown modally from the toolbar.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace strlenbv {

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Shows the window centred on the screen and returns when it is closed.
  int ShowModal();

 private:
  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* ProjectCredit = nullptr;
  QLabel* AuthorCredit = nullptr;
  QPushButton* OKButton = nullptr;
};

}  // namespace strlenbv
