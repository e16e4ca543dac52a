#include "platform/file_name.h"

namespace strlenbv {

bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

std::string FolderOf(const std::string& fileName) {
  size_t root = 0;  // the length of a drive prefix ("C:")
#ifdef _WIN32
  if (fileName.size() >= 2 && fileName[1] == ':') root = 2;
#endif
  size_t separator = std::string::npos;
  for (size_t i = fileName.size(); i > root; --i) {
    if (IsPathSeparator(fileName[i - 1])) {
      separator = i - 1;
      break;
    }
  }
  if (separator == std::string::npos) return root == 0 ? std::string(".") : fileName.substr(0, root);
  // A name just under the root keeps the root's separator.
  return fileName.substr(0, separator == root ? root + 1 : separator);
}

}  // namespace strlenbv
