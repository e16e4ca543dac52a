/* A plain byte loop in the platform's C convention, for comparing sweep points with a standalone loop
 * (bench/sweep_accuracy.sh loads it from strlenbv-bench-byte-loop). Built with
 * -fno-tree-loop-distribute-patterns, so that the compiler keeps the loop instead of calling strlen. */
#include <stddef.h>

__attribute__((noinline, aligned(16))) size_t ByteLoopC(const char* s) {
  const char* p = s;
  while (*p != 0) ++p;
  return (size_t)(p - s);
}
