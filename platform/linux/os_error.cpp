/*
 * Turns an errno value into the C library's text.
 */
#include <cstring>

#include "platform/os_error.h"

namespace strlenbv {

std::string SystemErrorMessage(int code) {
  return std::strerror(code);
}

}  // namespace strlenbv
