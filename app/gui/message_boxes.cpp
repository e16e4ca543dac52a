/*
 * Shows texts in modal boxes, turning their bytes into Qt strings with ToolText. ShowMessageBoxOk
 * examines the text first: a short one without control bytes goes to a QMessageBox, the others to
 * a dialog with a scrolling read-only view. ShowErrorBox uses the QMessageBox whatever the text.
 */
#include "app/gui/message_boxes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <algorithm>

namespace strlenbv {
namespace {

// Counted in bytes before decoding; a text of exactly 400 still fits.
constexpr size_t kLongestBoxText = 400;

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const std::string& text) {
  QMessageBox box(icon, caption, ToolText(text), QMessageBox::Ok, parent);
  box.setObjectName(icon == QMessageBox::Critical ? "ErrorBox" : "MessageBox");
  // Without this Qt guesses the format, and text that looks like markup would be rendered as rich
  // text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// A failure message carries the failing string, up to tens of thousands of bytes of any value; a
// plain message box would grow past the screen and hide its OK button.
bool FitsAMessageBox(const std::string& text) {
  if (text.size() > kLongestBoxText) return false;
  // Newlines are below 0x20 too, so a two-line message gets the long dialog. The cast matters
  // where char is signed: 0xE9 would be negative and count as a control byte.
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void ShowLongMessage(QWidget* parent, const QString& caption, const std::string& text) {
  QDialog box(parent);
  box.setObjectName("MessageBox");
  box.setWindowTitle(caption);
  // The dialog on the stack owns the objects created here with new and deletes them when it goes
  // out of scope.
  auto* layout = new QVBoxLayout(&box);
  auto* view = new QPlainTextEdit(ToolText(text), &box);
  view->setObjectName("MessageText");
  view->setReadOnly(true);
  view->setWordWrapMode(QTextOption::WrapAnywhere);
  view->setMinimumSize(520, 240);
  layout->addWidget(view);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(buttons);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Ok)->setFocus();
  box.exec();
}

}  // namespace

QString ToolText(const std::string& text) {
  // Stateless makes a sequence cut off at the end an error instead of keeping it for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The declared type QString forces the decoding here; with auto it would be put off, and
  // hasError would be asked too early.
  QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (utf8.hasError()) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  return decoded;
}

void ShowMessageBoxOk(QWidget* parent, const std::string& caption, const std::string& text) {
  if (FitsAMessageBox(text)) {
    ShowBox(parent, QMessageBox::NoIcon, ToolText(caption), text);
  } else {
    ShowLongMessage(parent, ToolText(caption), text);
  }
}

void ShowErrorBox(QWidget* parent, const std::string& text) {
  ShowBox(parent, QMessageBox::Critical, QCoreApplication::applicationName(), text);
}

}  // namespace strlenbv
