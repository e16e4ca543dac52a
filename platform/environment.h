// The process's environment variables.
#pragma once

namespace strlenbv {

// The value of the variable `name`, or nullptr when it is unset. The text stays valid until the
// environment changes.
const char* EnvironmentValue(const char* name);

}  // namespace strlenbv
