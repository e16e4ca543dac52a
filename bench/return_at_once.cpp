// A candidate that returns at once: what the harness alone costs per call. Shared by the tool's
// harness benchmark and the standalone loop, so that both call the very same code.
#include <cstdint>

#ifdef __i386__
#define RETURN_AT_ONCE_CC __attribute__((regparm(1)))
#else
#define RETURN_AT_ONCE_CC
#endif

extern "C" __attribute__((noinline, aligned(16))) uint32_t RETURN_AT_ONCE_CC ReturnAtOnce(const char*) {
  return 0;
}
