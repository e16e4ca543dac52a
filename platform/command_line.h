// The program's arguments as UTF-8, the text that every file name of the platform layer takes.
#pragma once

#include <string>
#include <vector>

namespace strlenbv {

// Linux: argv as given. Windows: the wide command line, for argv holds it in the ANSI code page, which
// loses any character outside that page (a DLL's folder named in another script).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace strlenbv
