// A word-at-a-time strlen, as an example of a routine of your own for strlenbv-cli --candidate:
//
//   cc -O2 -shared -fPIC -o libmy_strlen.so examples/my_strlen.c
//   strlenbv-cli --candidate ./libmy_strlen.so:my_strlen validate 133
//
// It reads bytes one at a time up to the first word boundary, then whole aligned words. An aligned word
// never straddles a page, so no read reaches past the page that holds the terminator.
#include <stddef.h>
#include <stdint.h>

// A word that may alias the string's chars.
typedef size_t __attribute__((__may_alias__)) word_t;

#define ONES ((word_t)-1 / 0xff)  // 0x01 in every byte
#define HIGHS (ONES * 0x80)       // 0x80 in every byte

// The high bit of each zero byte of w, and of none below the lowest zero byte; 0 when w has none. (A
// borrow out of a zero byte can also mark the byte above it, so only the lowest mark is sure.)
static word_t zero_bytes(word_t w) {
  return (w - ONES) & ~w & HIGHS;
}

size_t my_strlen(const char* s) {
  const char* p = s;
  for (; (uintptr_t)p % sizeof(word_t) != 0; ++p) {
    if (*p == '\0') {
      return (size_t)(p - s);
    }
  }
  const word_t* w = (const word_t*)p;
  word_t zeros;
  while ((zeros = zero_bytes(*w)) == 0) {
    ++w;
  }
  // x86 is little-endian: the lowest mark is the first zero byte in memory.
  unsigned bit = sizeof zeros <= sizeof(unsigned) ? (unsigned)__builtin_ctz((unsigned)zeros)
                                                  : (unsigned)__builtin_ctzll(zeros);
  return (size_t)((const char*)w - s) + bit / 8;
}
