// The message boxes the workbench asks for, and the tool's 8-bit texts as Qt text.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace strlenbv {

// UTF-8 where the bytes are valid UTF-8 (system error texts), otherwise one character per byte.
QString ToolText(const std::string& text);

// A modal box with an OK button only; returns when it is closed.
void ShowMessageBoxOk(QWidget* parent, const std::string& caption, const std::string& text);

// The error box for an error that no command caught.
void ShowErrorBox(QWidget* parent, const std::string& text);

}  // namespace strlenbv
