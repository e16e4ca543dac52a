/*
 * Copies the argc arguments into strings, program name included.
 */
#include "platform/command_line.h"

namespace strlenbv {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return {argv, argv + argc};
}

}  // namespace strlenbv
