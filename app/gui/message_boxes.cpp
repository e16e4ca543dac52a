#include "app/gui/message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringDecoder>

namespace strlenbv {
namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const std::string& text) {
  QMessageBox box(icon, caption, ToolText(text), QMessageBox::Ok, parent);
  box.setObjectName(icon == QMessageBox::Critical ? "ErrorBox" : "MessageBox");
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

QString ToolText(const std::string& text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (utf8.hasError()) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  return decoded;
}

void ShowMessageBoxOk(QWidget* parent, const std::string& caption, const std::string& text) {
  ShowBox(parent, QMessageBox::NoIcon, ToolText(caption), text);
}

void ShowErrorBox(QWidget* parent, const std::string& text) {
  ShowBox(parent, QMessageBox::Critical, QCoreApplication::applicationName(), text);
}

}  // namespace strlenbv
