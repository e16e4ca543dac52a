/*
 * Picks a folder to save in by asking a predicate about several folders in order of preference;
 * DefaultSaveFolder supplies both the folders and a predicate that asks the file system.
 */
#include "app/gui/save_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace strlenbv {

QString FirstWritableFolder(const QStringList& folders, const std::function<bool(const QString&)>& writable) {
  for (const QString& folder : folders) {
    if (writable(folder)) return folder;
  }
  // last() requires a non-empty list, so an empty one gives a null string.
  return folders.isEmpty() ? QString() : folders.last();
}

QString DefaultSaveFolder() {
  return FirstWritableFolder({QCoreApplication::applicationDirPath(), QDir::currentPath(), QDir::homePath()},
                             [](const QString& folder) {
                               const QFileInfo info(folder);
                               return info.isDir() && info.isWritable();
                             });
}

}  // namespace strlenbv
