/*
 * Looks the name up in the C runtime's environment and hands its pointer on uncopied.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace strlenbv {

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}

}  // namespace strlenbv
