// A sweep outside the tool: a routine loaded from a shared library, timed by a plain fixed-pointer
// loop (fixed_pointer_loop.c) on the strings a sweep uses (page-aligned "A" bytes, the terminator at
// offset + length, non-zero bytes behind it), the points in the sweep's order, printed as the sweep
// prints them. Nothing of the tool is linked.
//   strlenbv-bench-fixed-loop [--near] LIBRARY SYMBOL NAME LENGTHS OFFSETS CALLS REPETITIONS
// LENGTHS is A-B[:STEP] or A, OFFSETS A-B or A. --near runs the loop from the library
// strlenbv-bench-fixed-loop-near (mapped beside the routine's library) instead of the program's copy.
#include <dlfcn.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int64_t StrLenBVFixedPointerLoop(size_t (*fn)(const char*), const char* s, uint32_t calls,
                                            int repetitions, size_t* last);

namespace {

using Routine = size_t (*)(const char*);
using Loop = int64_t (*)(Routine, const char*, uint32_t, int, size_t*);

constexpr size_t kPage = 4096;

struct Range {
  int first = 0, last = 0, step = 1;
};

bool ParseRange(const char* text, Range& range) {
  char tail = 0;
  if (std::sscanf(text, "%d-%d:%d%c", &range.first, &range.last, &range.step, &tail) == 3) return true;
  range.step = 1;
  if (std::sscanf(text, "%d-%d%c", &range.first, &range.last, &tail) == 2) return true;
  if (std::sscanf(text, "%d%c", &range.first, &tail) != 1) return false;
  range.last = range.first;
  return true;
}

void* Symbol(const char* library, const char* symbol) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  void* address = handle != nullptr ? dlsym(handle, symbol) : nullptr;
  if (address == nullptr) std::fprintf(stderr, "error: %s\n", dlerror());
  return address;
}

}  // namespace

int main(int argc, char** argv) {
  const bool near = argc > 1 && std::strcmp(argv[1], "--near") == 0;
  if (near) {
    --argc;
    ++argv;
  }
  Range lengths, offsets;
  unsigned calls = 0;
  int repetitions = 0;
  if (argc != 8 || !ParseRange(argv[4], lengths) || !ParseRange(argv[5], offsets) ||
      std::sscanf(argv[6], "%u", &calls) != 1 || std::sscanf(argv[7], "%d", &repetitions) != 1 ||
      lengths.step < 1 || lengths.first < 0 || offsets.first < 0 || offsets.last >= 64 || repetitions < 1) {
    std::fprintf(stderr,
                 "usage: strlenbv-bench-fixed-loop [--near] LIBRARY SYMBOL NAME LENGTHS OFFSETS CALLS "
                 "REPETITIONS\n");
    return 2;
  }
  const auto routine = reinterpret_cast<Routine>(Symbol(argv[1], argv[2]));
  if (routine == nullptr) return 1;
  Loop loop = StrLenBVFixedPointerLoop;
  if (near) {
    loop = reinterpret_cast<Loop>(Symbol(STRLENBV_FIXED_LOOP_LIBRARY, "StrLenBVFixedPointerLoop"));
    if (loop == nullptr) return 1;
  }
  // The sweep's buffer: room for the longest string at the last offset, its terminator and a page
  // behind it, from a page boundary.
  std::vector<char> storage(static_cast<size_t>(offsets.last + lengths.last) + 1 + 2 * kPage, 'A');
  const auto address = reinterpret_cast<uintptr_t>(storage.data());
  char* const base = storage.data() + (kPage - address % kPage) % kPage;
  for (int length = lengths.first; length <= lengths.last; length += lengths.step) {
    for (int offset = offsets.first; offset <= offsets.last; ++offset) {
      char* const terminator = base + offset + length;
      *terminator = 0;
      size_t last = 0;
      const int64_t fastest = loop(routine, base + offset, calls, repetitions, &last);
      *terminator = 'A';
      if (last != static_cast<size_t>(length)) {
        std::fprintf(stderr, "error: %s returned %zu for a string of length %d\n", argv[3], last, length);
        return 1;
      }
      std::printf("%s\t%d\t%d\t%.3f\n", argv[3], length, offset, static_cast<double>(fastest) / calls);
    }
  }
  return 0;
}
