/* A routine that returns at once, in the platform's C convention: what the harness costs per call of
 * a routine loaded from a shared library (the benchmarks load it from strlenbv-bench-null). */
#include <stddef.h>

__attribute__((noinline, aligned(16))) size_t ReturnAtOnceC(const char* s) {
  (void)s;
  return 0;
}
