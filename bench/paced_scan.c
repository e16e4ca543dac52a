/* Two loaded routines for the change checks (bench/ab_compare_rounds.sh): paced_scan, the C library's
 * strlen called through a pointer and then a delay loop of kPadSteps steps, and paced_scan_slower, the
 * same with STRLENBV_PACED_EXTRA steps more (read once, when the library loads). The script calibrates
 * the extra steps so that the slower routine's Bench is 1.05 times the plain one's. The pad makes a call
 * long enough for a step (about one cycle) to be a small share of it, and both routines run the same
 * loop, one trip count for every call, so that its exit branch is foreseen and only the count differs. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

enum { kPadSteps = 20 };
static unsigned extraSteps;

__attribute__((constructor)) static void ReadExtraSteps(void) {
  const char* text = getenv("STRLENBV_PACED_EXTRA");
  const long steps = text ? strtol(text, NULL, 10) : 0;
  extraSteps = steps < 0 ? 0u : steps > 100000 ? 100000u : (unsigned)steps;
}

/* The C library's strlen, called (not expanded inline): the fast scan of a real library. */
static size_t Scan(const char* s) {
  size_t (*volatile scan)(const char*) = strlen;
  return scan(s);
}

static size_t Paced(const char* s, unsigned steps) {
  const size_t n = Scan(s);
  for (unsigned i = steps; i != 0; --i) __asm__ volatile("" : "+r"(i)); /* a step the compiler keeps */
  return n;
}

__attribute__((aligned(16))) size_t paced_scan(const char* s) {
  return Paced(s, kPadSteps);
}

__attribute__((aligned(16))) size_t paced_scan_slower(const char* s) {
  return Paced(s, kPadSteps + extraSteps);
}
