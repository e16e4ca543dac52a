// Which loaded object an address belongs to: whether it is code in one, whether two share one.
#pragma once

#include <cstdint>
#include <string>

namespace strlenbv {

bool InExecutableSegment(const void* address);

// Whether two addresses lie in one loaded object (the program or one shared library); false when
// either lies in none, as in memory mapped at run time.
bool InSameLoadedObject(const void* first, const void* second);

// Where an address lies as the loaded object's file name and the offset from its start
// ("libmine.so+0x1120"); empty when it lies in none.
std::string CodePlace(uintptr_t address);

}  // namespace strlenbv
