// Where the extra time of a loaded routine comes from: the timed loop's instructions (placement loop,
// call_placement_loop.S) calling a routine that returns at once, with the loop and the routine at
// chosen places: both in the program; the routine in a loaded library; copies of either at chosen
// distances (rel32 and register calls), at chosen page offsets, near the library, and the library's
// own copy of the loop. Each case is measured once per round, the rounds in turn; prints per case the
// median and range over the rounds of the fastest of 22 repetitions of workload 1 (12,000,000 calls,
// strings from BenchString1), in ns per call, with the two addresses. x86-64 only: on i386 every
// address is within rel32 reach.
//   strlenbv-bench-call-placement [ROUNDS [LIBRARY]]  (5 rounds; the null-routine library built beside it)
//
// On the AMD EPYC (family 25) it was written on, all code in 4 KiB pages: 1.56 ns when the loop and
// the routine lie in one loaded object or when the loop is a copy near the routine; 2.49 when the
// program's loop (or a copy beside it) calls a routine of the library, or the library's loop one of
// the program, whatever the distance (1 MiB to 1 TiB, within rel32 reach or not); 1.87 wherever the
// loop's instructions cross a 64-byte line, with either form of call.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "benchmark/bench_strings.h"
#include "platform/code_copy.h"
#include "platform/counter.h"
#include "platform/page_protection.h"
#include "platform/shared_library.h"

#ifndef __x86_64__
int main() {
  std::puts("call placement: x86-64 only");
  return 0;
}
#else

extern "C" {
uint32_t strlenbv_placement_loop(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                                 uint32_t state);
uint32_t strlenbv_placement_loop_rel32(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                                       uint32_t state);
extern const char strlenbv_placement_loop_end[], strlenbv_placement_loop_rel32_end[];
extern const char strlenbv_placement_loop_rel32_disp[];
uint32_t strlenbv_placement_null(const char*);
extern const char strlenbv_placement_null_end[];
}

namespace {

using namespace strlenbv;
using Loop = uint32_t (*)(const void*, const char*, uint32_t, uint32_t, uint32_t);

constexpr int kRepetitions = 22;
constexpr uint32_t kCalls = 12'000'000;
constexpr uint64_t kGiB = 1024ull * 1024 * 1024;
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;

std::span<const std::byte> Bytes(const void* start, const void* end) {
  return {static_cast<const std::byte*>(start),
          static_cast<size_t>(static_cast<const char*>(end) - static_cast<const char*>(start))};
}

std::span<const std::byte> LoopBytes() {
  return Bytes(reinterpret_cast<const void*>(strlenbv_placement_loop), strlenbv_placement_loop_end);
}
std::span<const std::byte> Rel32LoopBytes() {
  return Bytes(reinterpret_cast<const void*>(strlenbv_placement_loop_rel32),
               strlenbv_placement_loop_rel32_end);
}
std::span<const std::byte> NullBytes() {
  return Bytes(reinterpret_cast<const void*>(strlenbv_placement_null), strlenbv_placement_null_end);
}

double FastestNsPerCall(Loop loop, const void* fn) {
  HighResolutionCounter& counter = SystemCounter();
  int64_t best = INT64_MAX;
  for (int r = 0; r < kRepetitions; ++r) {
    int64_t begin = 0, end = 0;
    counter.QueryCounter(begin);
    loop(fn, BenchString1, BenchString1Size - 1, kCalls, 0);
    counter.QueryCounter(end);
    if (end - begin < best) best = end - begin;
  }
  return static_cast<double>(best) / kCalls;
}

// A copy of the register-call loop in the page at `page`; its start keeps its offset in the page.
CodeCopy LoopAt(uintptr_t page) {
  return CodeCopy::At(page, LoopBytes());
}

// A copy of the rel32 loop at `page` whose call goes to `fn`; empty when fn is out of reach.
CodeCopy Rel32LoopAt(uintptr_t page, const void* fn) {
  const auto code = Rel32LoopBytes();
  const size_t dispOffset =
      static_cast<size_t>(strlenbv_placement_loop_rel32_disp - reinterpret_cast<const char*>(code.data()));
  const auto pageOffset = reinterpret_cast<uintptr_t>(code.data()) % kPageSize;
  const auto next = static_cast<int64_t>(page + pageOffset + dispOffset + 4);
  const int64_t disp = static_cast<int64_t>(reinterpret_cast<uintptr_t>(fn)) - next;
  if (disp < INT32_MIN || disp > INT32_MAX) return {};
  return CodeCopy::At(page, code, [&](std::byte* copy) {
    const auto value = static_cast<int32_t>(disp);
    std::memcpy(copy + dispOffset, &value, 4);
  });
}

Loop AsLoop(const CodeCopy& copy) {
  return reinterpret_cast<Loop>(const_cast<std::byte*>(copy.Start()));
}

uintptr_t PageOf(const void* p) {
  return reinterpret_cast<uintptr_t>(p) & ~(kPageSize - 1);
}

// `code` moved to `offset` of a page-aligned buffer (one per use), so that a copy made from it lies at
// that page offset; the bytes before it are no-operations.
std::span<const std::byte> AtPageOffset(std::span<const std::byte> code, size_t offset, int use) {
  alignas(4096) static std::array<std::array<std::byte, 2 * kPageSize>, 2> buffers;
  auto& buffer = buffers[use];
  buffer.fill(std::byte{0x90});
  std::memcpy(buffer.data() + offset, code.data(), code.size());
  return {buffer.data() + offset, code.size()};
}

// A null routine copied to `page` + `offset`.
CodeCopy NullAt(uintptr_t page, size_t offset) {
  return CodeCopy::At(page, AtPageOffset(NullBytes(), offset, 0));
}

// One arrangement of loop and routine, with the copies it runs from.
struct Case {
  std::string name;
  Loop loop;
  const void* routine;
  std::vector<double> times;
};

std::string Named(const char* pattern, double value) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

double GiB(int64_t bytes) {
  return static_cast<double>(bytes) / static_cast<double>(kGiB);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string file = argc > 2 ? argv[2] : STRLENBV_NULL_LIBRARY;
  SharedLibrary library;
  std::string error;
  if (!library.Open(file, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  const void* loaded = library.Find("ReturnAtOnce", error);
  if (loaded == nullptr) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  const auto builtIn = reinterpret_cast<const void*>(strlenbv_placement_null);
  const uintptr_t loopPage = PageOf(reinterpret_cast<const void*>(strlenbv_placement_loop));
  const uintptr_t loadedPage = PageOf(loaded);

  std::vector<CodeCopy> copies;
  std::vector<Case> cases;
  auto add = [&](std::string name, Loop loop, const void* routine) {
    cases.push_back({std::move(name), loop, routine, {}});
  };
  auto keep = [&](CodeCopy copy) -> const CodeCopy* {
    if (!copy) return nullptr;
    copies.push_back(std::move(copy));
    return &copies.back();
  };
  copies.reserve(64);

  add("program loop, program routine", strlenbv_placement_loop, builtIn);
  add("program loop, library routine", strlenbv_placement_loop, loaded);
  for (int64_t d : {int64_t{1} << 20, int64_t{256} << 20, int64_t{1} << 30, int64_t{4} << 30,
                    int64_t{16} << 30, int64_t{64} << 30, int64_t{1} << 40}) {
    if (const CodeCopy* null = keep(NullAt(loopPage + static_cast<uintptr_t>(d), 0))) {
      add(Named("program loop, routine copy %+.3f GiB", GiB(d)), strlenbv_placement_loop, null->Start());
    }
  }
  for (int64_t d : {-(int64_t{64} << 20), -(int64_t{1} << 30), -(int64_t{2} << 30) + (int64_t{8} << 20),
                    -(int64_t{4} << 30) - (int64_t{8} << 20), -(int64_t{64} << 30)}) {
    const uintptr_t page = loadedPage + static_cast<uintptr_t>(d);
    if (const CodeCopy* copy = keep(LoopAt(page))) {
      add(Named("loop copy %+.3f GiB, library routine", GiB(d)), AsLoop(*copy), loaded);
    }
    if (const CodeCopy* copy = keep(Rel32LoopAt(page + (int64_t{4} << 20), loaded))) {
      add(Named("rel32 loop copy %+.3f GiB, library routine", GiB(d + (int64_t{4} << 20))), AsLoop(*copy),
          loaded);
    }
  }
  if (const CodeCopy* near = keep(CodeCopy::Near(loaded, kGiB, LoopBytes()))) {
    add("loop copy nearest the library", AsLoop(*near), loaded);
  }
  for (size_t offset : {0x10u, 0x20u, 0x30u, 0x800u, 0xFC0u}) {
    const uintptr_t page = loadedPage - (uintptr_t{128} << 20) - offset * kPageSize;
    const CodeCopy* copy = keep(CodeCopy::At(page, AtPageOffset(LoopBytes(), offset, 1)));
    if (copy) {
      add(Named("loop copy -0.125 GiB at page offset %.0f", static_cast<double>(offset)), AsLoop(*copy),
          loaded);
    }
  }
  // The library's own copy of the loop (its bytes are linked into it as well): file-backed code there.
  if (const void* libraryLoop = library.Find("strlenbv_placement_loop", error)) {
    const auto loop = reinterpret_cast<Loop>(const_cast<void*>(libraryLoop));
    add("library loop, library routine", loop, loaded);
    add("library loop, program routine", loop, builtIn);
  }
  if (const CodeCopy* copy =
          keep(CodeCopy::Near(reinterpret_cast<const void*>(strlenbv_placement_loop), kGiB, LoopBytes()))) {
    add("loop copy nearest the program's loop, library routine", AsLoop(*copy), loaded);
    add("loop copy nearest the program's loop, program routine", AsLoop(*copy), builtIn);
  }
  {
    const uintptr_t far = loopPage + (uintptr_t{1} << 40) + (uintptr_t{256} << 20);
    const CodeCopy* l = keep(LoopAt(far));
    const CodeCopy* n = keep(NullAt(far + (16 << 20), 0));
    if (l && n) add("loop and routine copies 1 TiB away, 16 MiB apart", AsLoop(*l), n->Start());
  }

  // Rounds of every case in turn (A B C ... A B C ...), so that a slow stretch of the machine falls on
  // all cases alike.
  for (int r = 0; r < rounds; ++r) {
    for (Case& c : cases) c.times.push_back(FastestNsPerCall(c.loop, c.routine));
  }
  for (Case& c : cases) {
    std::vector<double> sorted = c.times;
    std::sort(sorted.begin(), sorted.end());
    const auto l = reinterpret_cast<uintptr_t>(c.loop), f = reinterpret_cast<uintptr_t>(c.routine);
    std::printf("%-52s loop %#14" PRIxPTR " routine %#14" PRIxPTR "  median %.3f (%.3f-%.3f) ns/call\n",
                c.name.c_str(), l, f, sorted[sorted.size() / 2], sorted.front(), sorted.back());
  }
  return 0;
}
#endif
