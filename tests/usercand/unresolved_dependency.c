/* A library that does not load: it needs a symbol that nothing defines. */
#include <stddef.h>

size_t usercand_missing_dependency(const char* s);

size_t usercand_forwards(const char* s) {
  return usercand_missing_dependency(s);
}
