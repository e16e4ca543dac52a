/* The shortest timing loop a developer would write for one string: the counter read around each
 * repetition, `calls` calls of the routine on the same pointer, the fastest repetition kept. Compiled
 * into strlenbv-bench-fixed-loop and into the library strlenbv-bench-fixed-loop-near, which the loader
 * maps beside the other libraries, so that the same loop runs far from the routine (in the program)
 * and near it. */
#include <stddef.h>
#include <stdint.h>
#include <time.h>

static int64_t Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

/* The fastest of `repetitions` runs of `calls` calls fn(s) in nanoseconds; *last is the last result. */
__attribute__((noinline)) int64_t StrLenBVFixedPointerLoop(size_t (*fn)(const char*), const char* s,
                                                           uint32_t calls, int repetitions, size_t* last) {
  int64_t fastest = INT64_MAX;
  size_t result = 0;
  for (int r = 0; r < repetitions; ++r) {
    const int64_t start = Now();
    for (uint32_t i = 0; i < calls; ++i) result = fn(s);
    const int64_t ticks = Now() - start;
    if (ticks < fastest) fastest = ticks;
  }
  *last = result;
  return fastest;
}
