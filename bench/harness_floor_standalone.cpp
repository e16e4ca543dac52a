// The harness floor outside the tool: the two workloads as the shortest loop a developer would write,
// a candidate that returns at once called through a global function pointer, the counter read per
// batch, the fastest of 22 repetitions. Nothing of the tool is linked.
//   strlenbv-bench-floor-standalone            the routine built into the program ("standalone")
//   strlenbv-bench-floor-standalone LIBRARY    ReturnAtOnceC loaded from LIBRARY (dlopen, LoadLibrary),
//   called
//                                              in the C convention ("standalone-loaded")
#include <time.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#ifdef __i386__
#define RETURN_AT_ONCE_CC __attribute__((regparm(1)))
#else
#define RETURN_AT_ONCE_CC
#endif

extern "C" uint32_t RETURN_AT_ONCE_CC ReturnAtOnce(const char*);

namespace {

using Candidate = uint32_t(RETURN_AT_ONCE_CC*)(const char*);
using CRoutine = size_t (*)(const char*);

// volatile: the compiler may not see through the pointer and inline the candidate.
Candidate volatile g_candidate = ReturnAtOnce;
CRoutine volatile g_routine = nullptr;
uint32_t g_state = 0;
uint32_t g_last = 0;

struct alignas(16) Strings {
  char lead1[8];
  char string1[25];
  char lead2[4 + 16 - (8 + 25) % 16];
  char string2[250];
} g_strings;

int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

template <uint32_t Bound, typename Routine>
int64_t Fastest(Routine volatile& routine, const char* base, uint32_t calls) {
  int64_t fastest = INT64_MAX;
  for (int r = 0; r < 22; ++r) {
    const int64_t start = Now();
    const Routine candidate = routine;
    uint32_t state = g_state;
    uint32_t last = 0;
    for (uint32_t i = 0; i < calls; ++i) {
      state = state * 134775813u + 1;
      last = static_cast<uint32_t>(
          candidate(base + static_cast<uint32_t>((static_cast<uint64_t>(state) * Bound) >> 32)));
    }
    g_state = state;
    g_last = last;
    const int64_t ticks = Now() - start;
    if (ticks < fastest) fastest = ticks;
  }
  return fastest;
}

template <typename Routine>
void Run(const char* name, Routine volatile& routine) {
  g_state = 0;
  const int64_t t1 = Fastest<24>(routine, g_strings.string1, 12'000'000);
  const int64_t t2 = Fastest<224>(routine, g_strings.string2, 5'000'000);
  const double s1 = std::nearbyint(t1 * 1e-9 * 2780.0), s2 = std::nearbyint(t2 * 1e-9 * 3180.0);
  std::printf("%s\tSubBench1 %.0f (%.3f ns/call)\tSubBench2 %.0f (%.3f ns/call)\tBench %.0f\n", name, s1,
              t1 / 12e6, s2, t2 / 5e6, s1 + s2);
}

}  // namespace

int main(int argc, char** argv) {
  for (char& c : g_strings.string1) c = 'A';
  for (char& c : g_strings.string2) c = 'A';
  g_strings.string1[24] = 0;
  g_strings.string2[249] = 0;
  if (argc > 1) {
#ifdef _WIN32
    HMODULE library = LoadLibraryA(argv[1]);
    // Through void*: FARPROC and the routine's type are unrelated function types.
    void* routine =
        library != nullptr ? reinterpret_cast<void*>(GetProcAddress(library, "ReturnAtOnceC")) : nullptr;
    if (routine == nullptr) {
      std::fprintf(stderr, "error: %s: system error %lu\n", argv[1], GetLastError());
      return 1;
    }
#else
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    void* routine = library != nullptr ? dlsym(library, "ReturnAtOnceC") : nullptr;
    if (routine == nullptr) {
      std::fprintf(stderr, "error: %s\n", dlerror());
      return 1;
    }
#endif
    g_routine = reinterpret_cast<CRoutine>(routine);
    Run("standalone-loaded", g_routine);
    return 0;
  }
  Run("standalone", g_candidate);
  return 0;
}
