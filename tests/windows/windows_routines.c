/* Routines of a user's own DLL for the Windows tests: loaded through --candidate FILE.dll:SYMBOL, in
 * the platform's C convention. */
#include <stdint.h>

__declspec(dllexport) uint32_t GoodLength(const char* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

/* Never returns: only the time limit ends it. */
__declspec(dllexport) uint32_t SpinForever(const char* s) {
  volatile uint32_t n = 0;
  for (;;) n += (uint32_t)(uintptr_t)s;
}

/* Reads the string's length from address 16, where nothing is mapped. */
__declspec(dllexport) uint32_t ReadsNull(const char* s) {
  (void)s;
  return *(volatile const uint32_t*)(uintptr_t)16;
}
