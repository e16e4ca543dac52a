// The window caption: the designed caption extended by the build and the machine.
#pragma once

#include <string>

namespace strlenbv {

// "<designed>   (<compiler> with <settings>) (<tuning target> : <vendor and instruction sets>)"
// for the running processor.
std::string WindowCaption(const std::string& designedCaption);

}  // namespace strlenbv
