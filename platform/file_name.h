// The parts of a file name by the system's rule: Windows takes '\' and '/' as separators and knows
// drive letters, Linux takes '/' only.
#pragma once

#include <string>

namespace strlenbv {

bool IsPathSeparator(char c);

// The folder a file name lies in: "." for a bare name, the root for a name just under it ("/" on
// Linux; "\", "C:\" or "C:" on Windows).
std::string FolderOf(const std::string& fileName);

}  // namespace strlenbv
