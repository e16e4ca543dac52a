/* Routines of a user's own in the platform's C convention, loaded by the tests through --candidate:
 * one correct, two broken in the ways a validator must catch, and two that only return. */
#include <stddef.h>

static size_t Scan(const char* s) {
  const char* p = s;
  while (*p != 0) ++p;
  return (size_t)(p - s);
}

/* Correct. Its entry sits 4 bytes into a 16-byte line: its alignment digit is 4. */
__attribute__((aligned(16), patchable_function_entry(4, 4))) size_t usercand_strlen(const char* s) {
  return Scan(s);
}

/* Reads the 16 bytes from the start of every string whatever its length: past the end of a short
 * string that ends at a page boundary. Entry at offset 8. */
__attribute__((aligned(16), patchable_function_entry(8, 8), no_sanitize("address", "undefined"))) size_t
usercand_reads16(const char* s) {
  const volatile char* v = s;
  volatile char sink = 0;
  for (int i = 0; i < 16; ++i) sink = (char)(sink | v[i]);
  return Scan(s);
}

/* One short from 64 bytes on, as a block loop that drops its last byte would be. Entry at offset 12. */
__attribute__((aligned(16), patchable_function_entry(12, 12))) size_t usercand_wrong(const char* s) {
  const size_t n = Scan(s);
  return n >= 64 ? n - 1 : n;
}

/* Returns 0 at once: wrong, but the cheapest routine to benchmark. Entry at offset 4. */
__attribute__((aligned(16), patchable_function_entry(4, 4))) size_t usercand_quick(const char* s) {
  (void)s;
  return 0;
}

/* As usercand_quick, with its entry at offset 15: its digit F is no failure. */
__attribute__((aligned(16), patchable_function_entry(15, 15))) size_t usercand_quick_at_15(const char* s) {
  (void)s;
  return 0;
}

/* Data, not code: a symbol that loads but must never be called. */
const char usercand_data[] = "not a routine";
