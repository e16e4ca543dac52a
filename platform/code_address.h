// Whether an address is code: it lies in a loaded object's segment that is mapped executable.
#pragma once

namespace strlenbv {

bool InExecutableSegment(const void* address);

}  // namespace strlenbv
