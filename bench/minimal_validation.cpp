// The seventeen tests' calls as the shortest program would make them: the same strings at the same
// places (pinned buffers, guard pages) and in the same order, plain indirect calls with the results
// checked, and nothing else: no thunk, no fault guard, no reports. `validate` of the same routine is
// measured against it.
//
//   build/<preset>/bench/strlenbv-bench-minimal-validation NAME|FILE:SYMBOL
//
// NAME is a built-in candidate's name (StrLen_RTL, QVR_SSE2_1_a, ...); FILE:SYMBOL a C function
// size_t SYMBOL(const char*) loaded from the shared library FILE (libc.so.6:strlen).
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "candidates/random_state.h"
#include "candidates/registry.h"
#include "platform/shared_library.h"
#include "validation/guard_block.h"
#include "validation/pinned_buffer.h"
#include "validation/test_sizes.h"

namespace strlenbv {
namespace {

using namespace test_sizes;
using CFunction = size_t (*)(const char*);

// The string of the first wrong result, or null.
template <class Call>
const char* SuffixSweep(Call& call, const char* buffer, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (call(buffer + i) != length - 1 - i) return buffer + i;
  }
  return nullptr;
}

template <class Call>
const char* RepeatSweep(Call& call, const char* buffer, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (call(buffer + i) != call(buffer + i)) return buffer + i;
  }
  return nullptr;
}

void Fill(char* buffer, size_t length, uint32_t lowest) {
  for (size_t i = 0; i + 1 < length; ++i) buffer[i] = static_cast<char>(RandomBelow(kByteValues) + lowest);
  buffer[length - 1] = 0;
}

// Returns the number of the first test with a wrong result, 0 when there is none.
template <class Call>
int RunTests(Call call) {
  {
    const PinnedBuffer empty(16);
    if (call(empty.Strings()) != 0) return 1;
    const PinnedBuffer literals(5 * 16);
    char* text = literals.Strings();
    for (const char* literal : {"A", "BA", "BAX", "BAXQ", "AB"}) {
      std::strcpy(text, literal);
      if (call(text) != std::strlen(literal)) return 2;
      text += 16;
    }
  }
  {
    alignas(kPageSize) std::array<char, PinnedBuffer::kStringOffset + kTest3Size> frame;
    char* const text = frame.data() + PinnedBuffer::kStringOffset;
    std::memset(text, 'T', kTest3Size - 1);
    text[kTest3Size - 1] = 0;
    for (size_t k = kTest3Size; k-- > 0;) {
      if (call(&text[k]) != kTest3Size - 1 - k) return 3;
    }
  }
  const auto cycling = [&](size_t size) {
    const PinnedBuffer buffer(size);
    for (size_t i = 0; i < size; ++i) buffer.Strings()[i] = static_cast<char>(i % kByteValues + 1);
    buffer.Strings()[size - 1] = 0;
    return SuffixSweep(call, buffer.Strings(), size) == nullptr;
  };
  if (!cycling(kTest4Size)) return 4;
  {
    const PinnedBuffer buffer(kTest5MaxLength);
    for (size_t length = 1; length <= kTest5MaxLength; ++length) {
      Fill(buffer.Strings(), length, 1);
      if (SuffixSweep(call, buffer.Strings(), length)) return 5;
    }
  }
  {
    const PinnedBuffer buffer(kTest6Bound);
    for (size_t length = kTest6FirstLength; length < kTest6Bound; length += kTest6Step) {
      Fill(buffer.Strings(), length, 1);
      if (SuffixSweep(call, buffer.Strings(), length)) return 6;
    }
  }
  if (!cycling(kTest7Size)) return 7;
  {
    GuardBlock block;
    char* const s = block.Edge() - 2;
    s[0] = 'x';
    call(s);
  }
  {
    const PinnedBuffer buffer(kTest9Bound);
    for (int trial = 0; trial < kTest9Trials; ++trial) {
      const size_t length = kTest9MinLength + RandomBelow(kTest9Bound - kTest9MinLength);
      Fill(buffer.Strings(), length, 0);
      if (RepeatSweep(call, buffer.Strings(), length)) return 9;
    }
  }
  {
    const PinnedBuffer buffer(kTest10Bound);
    for (int trial = 0; trial < kTest10Trials; ++trial) {
      const size_t length = kTest10MinLength + RandomBelow(kTest10Bound - kTest10MinLength);
      Fill(buffer.Strings(), length, 0);
      buffer.Strings()[length - kTest10InnerZero] = 0;
      if (RepeatSweep(call, buffer.Strings(), length)) return 10;
    }
  }
  {
    const PinnedBuffer buffer(kTest11Words * sizeof(uint32_t));
    uint32_t* const words = reinterpret_cast<uint32_t*>(buffer.Strings());
    const char* const s = buffer.Strings();
    for (uint32_t a = 0; a <= kTest11Max; ++a) {
      words[0] = a;
      for (uint32_t b = 0; b <= kTest11Max; ++b) {
        words[1] = b;
        for (uint32_t c = 0; c <= kTest11Max; ++c) {
          words[2] = c;
          for (uint32_t d = 0; d <= kTest11Max; ++d) {
            words[3] = d;
            if (call(s) != call(s)) return 11;
          }
        }
      }
    }
  }
  {
    const PinnedBuffer buffer(kTest12Size);
    char* const bits = buffer.Strings();
    for (uint32_t k = 0; k <= kTest12Max; ++k) {
      for (int j = 0; j < kTest12Bits; ++j) bits[j] = (k >> j) & 1 ? 'X' : 0;
      if (call(bits) != call(bits)) return 12;
    }
  }
  {
    GuardBlock block;
    char* const s = block.Edge() - 3;
    s[0] = 'X';
    s[1] = 'X';
    call(s);
  }
  const struct {
    int number, zeros, first, last;
  } lengths[] = {{14, 1, 1, kTest14Max}, {15, 2, 0, kTest15Max}, {16, 3, 0, kTest16Max}};
  for (const auto& test : lengths) {
    GuardBlock block;
    char* const end = block.Edge() - test.zeros;
    for (int n = test.first; n <= test.last; ++n) {
      if (n > 0) end[-n] = 'X';
      if (call(end - n) != static_cast<size_t>(n)) return test.number;
    }
  }
  GuardBlock block;
  char* const edge = block.Edge();
  for (int n = 1; n <= kTest17Max; ++n) {
    std::memset(edge - 1 - n, 'X', n);
    for (int k = 1; k <= n; ++k) {
      edge[-1 - k] = 0;
      if (call(edge - 1 - n) != static_cast<size_t>(n - k)) return 17;
    }
  }
  return 0;
}

}  // namespace
}  // namespace strlenbv

int main(int argc, char** argv) {
  using namespace strlenbv;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s NAME|FILE:SYMBOL\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  RandomState = 0;
  int failed = 0;
  const auto start = std::chrono::steady_clock::now();
  if (const size_t colon = name.rfind(':'); colon != std::string::npos) {
    SharedLibrary library;
    std::string error;
    if (!library.Open(name.substr(0, colon), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    // volatile: the compiler may not see through the pointer.
    CFunction volatile routine = reinterpret_cast<CFunction>(library.Find(name.substr(colon + 1), error));
    if (routine == nullptr) {
      std::fprintf(stderr, "no symbol %s\n", name.c_str());
      return 2;
    }
    failed = RunTests([&](const char* s) -> size_t { return routine(s); });
  } else {
    TStrLenFunction volatile routine = nullptr;
    for (const CandidateRow& row : Registry()) {
      if (name == row.name) routine = row.entry;
    }
    if (routine == nullptr) {
      std::fprintf(stderr, "no candidate %s\n", name.c_str());
      return 2;
    }
    failed = RunTests([&](const char* s) -> size_t { return routine(s); });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %s, %.2f s\n", name.c_str(),
              failed == 0 ? "every result right" : ("wrong in test " + std::to_string(failed)).c_str(),
              seconds);
  return failed == 0 ? 0 : 1;
}
