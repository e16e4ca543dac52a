// The operating system's name and version, as the machine line of a logged run shows it.
#pragma once

#include <string>

#include "platform/os_version.h"

namespace strlenbv {

// "Windows XP (NT.5.1.2600) Service Pack 2", "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) #1 SMP ...".
std::string OperatingSystemDescription(const OsVersionRecord& record);

// The running system's; raises OsError when the version query fails.
std::string OperatingSystemDescription();

}  // namespace strlenbv
