// The folder that Save proposes.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace strlenbv {

// The first of `folders` that `writable` accepts; the last one when it accepts none.
QString FirstWritableFolder(const QStringList& folders, const std::function<bool(const QString&)>& writable);

// The program's folder when it can be written (it cannot once the program is installed for all
// users), else the working directory, else the home folder.
QString DefaultSaveFolder();

}  // namespace strlenbv
