// Which loaded object an address belongs to: whether it is code in one, whether two share one.
#pragma once

namespace strlenbv {

bool InExecutableSegment(const void* address);

// Whether two addresses lie in one loaded object (the program or one shared library); false when
// either lies in none, as in memory mapped at run time.
bool InSameLoadedObject(const void* first, const void* second);

}  // namespace strlenbv
