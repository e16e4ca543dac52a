#include "validation/validation_tests.h"

#include <array>
#include <cstring>
#include <iterator>

#include "candidates/random_state.h"
#include "platform/call_thunk.h"
#include "platform/fault_guard.h"
#include "platform/x87.h"
#include "validation/guard_block.h"
#include "validation/pinned_buffer.h"
#include "validation/string_placement.h"
#include "validation/test_sizes.h"
#include "validation/x87_check.h"

namespace strlenbv {
namespace {

using namespace test_sizes;

// Byte i is (i mod 255) + 1, so the values 1 to 255 repeat; the last byte is 0.
void FillCycling(char* buffer, size_t length) {
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(i % kByteValues + 1);
  buffer[length - 1] = 0;
}

// `length` bytes drawn in index order as RandomBelow(255) + `lowest`; the last is 0.
void FillRandom(char* buffer, size_t length, uint32_t lowest) {
  for (size_t i = 0; i + 1 < length; ++i) buffer[i] = static_cast<char>(RandomBelow(kByteValues) + lowest);
  buffer[length - 1] = 0;
}

// Puts the floating-point unit and the flags back whatever way a test ends.
struct FloatingPointReset {
  ~FloatingPointReset() { ResetFloatingPointAndFlags(); }
};

}  // namespace

// A call that broke the contract fails the test like a wrong result: the thunk marks the first one,
// and that failure comes before the body's own.
template <class Body>
bool ValidationTests::Checked(int number, Faults faults, Body&& body) {
  ClearContractViolations();
  const char* failing = nullptr;
  try {
    RunGuarded([&] { failing = body(); });
  } catch (const CandidateFault&) {
    ReportValidationException(number, LastCandidateArgument());
    if (faults == Faults::kThrowOn) throw;
    return false;
  }
  if (const char* const s = FirstContractViolation()) failing = s;
  if (failing == nullptr) return true;
  ReportValidationFailure(number, failing);
  return false;
}

void ValidationTests::Report(const char* prefix, int number, const char* s) {
  lastReported_ = number;
  if (firstFailure_.empty())
    firstFailure_ = prefix + std::to_string(number) + " String: " + StringPlacement(s);
  // The repeated call is not caught here: a deterministic fault leaves the test with no message.
  RunGuarded([&] { caller_.Call(s); });
  if (!reporter_.ShowErrorDialog()) return;
  reporter_.ShowFailureMessage(prefix + std::to_string(number) + " String: " + s);
}

void ValidationTests::ReportValidationFailure(int number, const char* s) {
  Report("Function failed in Validate", number, s);
}

void ValidationTests::ReportValidationException(int number, const char* s) {
  Report("Function failed in Validate on exception", number, s);
}

// A batch that found DF or AC set leaves its calls unmarked for them: the calls it made are made again
// one by one (`calls`, which returns the failing string or null), so that the first call that broke
// the contract is marked as a lone call marks it. A routine that does not do the same again is marked
// on `fallback`.
template <class Calls>
const char* ValidationTests::AfterBatch(const char* failing, const char* fallback, Calls&& calls) {
  if (!LastBatchLeftFlags()) return failing;
  ClearContractViolations();
  failing = calls();
  MarkContractViolation(fallback);
  return failing;
}

// Calls the candidate on buffer + i for i = 0 to length - 1; expects length - 1 - i.
bool ValidationTests::SuffixSweep(int number, const char* buffer, size_t length) {
  return Checked(number, Faults::kEndTheTest, [&]() -> const char* {
    const uint32_t passed = caller_.Sweep(buffer, static_cast<uint32_t>(length));
    const char* const stop = passed < length ? buffer + passed : nullptr;
    return AfterBatch(stop, stop != nullptr ? stop : buffer + length - 1, [&]() -> const char* {
      for (size_t i = 0; i <= passed && i < length; ++i) {
        if (caller_.Call(buffer + i) != length - 1 - i) return buffer + i;
      }
      return nullptr;
    });
  });
}

// The repeat check at every offset: two calls on one pointer must agree.
bool ValidationTests::RepeatSweep(int number, const char* buffer, size_t length) {
  return Checked(number, Faults::kEndTheTest, [&]() -> const char* {
    uint32_t unused = 0;
    const uint32_t passed = caller_.Repeat(buffer, 1, &unused, static_cast<uint32_t>(length));
    const char* const stop = passed < length ? buffer + passed : nullptr;
    return AfterBatch(stop, stop != nullptr ? stop : buffer + length - 1, [&]() -> const char* {
      for (size_t i = 0; i <= passed && i < length; ++i) {
        if (const RepeatedCall calls = caller_.CallTwice(buffer + i); calls.first != calls.second)
          return buffer + i;
      }
      return nullptr;
    });
  });
}

// Tests 1 and 2 copy their literals to 16-byte slots of a pinned buffer.
constexpr size_t kLiteralSlot = 16;

bool ValidationTests::Validate1() {
  const PinnedBuffer buffer(kLiteralSlot);
  const char* const empty = buffer.Strings();
  return Checked(1, Faults::kEndTheTest,
                 [&]() -> const char* { return caller_.Call(empty) == 0 ? nullptr : empty; });
}

bool ValidationTests::Validate2() {
  // Each literal starts on a 16-byte boundary: misaligned starts are the business of tests 3 and 4.
  static constexpr const char* kLiterals[] = {"A", "BA", "BAX", "BAXQ", "AB"};
  const PinnedBuffer buffer(std::size(kLiterals) * kLiteralSlot);
  for (size_t i = 0; i < std::size(kLiterals); ++i)
    std::strcpy(buffer.Strings() + i * kLiteralSlot, kLiterals[i]);
  return Checked(2, Faults::kEndTheTest, [&]() -> const char* {
    for (size_t i = 0; i < std::size(kLiterals); ++i) {
      const char* const text = buffer.Strings() + i * kLiteralSlot;
      if (caller_.Call(text) != std::strlen(kLiterals[i])) return text;
    }
    return nullptr;
  });
}

bool ValidationTests::Validate3() {
  // On the stack as well, at the pinned buffers' page offset.
  alignas(kPageSize) std::array<char, PinnedBuffer::kStringOffset + kTest3Size> frame;
  char* const text = frame.data() + PinnedBuffer::kStringOffset;
  std::memset(text, 'T', kTest3Size - 1);
  text[kTest3Size - 1] = 0;
  return Checked(3, Faults::kEndTheTest, [&]() -> const char* {
    for (size_t k = kTest3Size; k-- > 0;) {
      if (caller_.Call(&text[k]) != kTest3Size - 1 - k) return &text[k];
    }
    return nullptr;
  });
}

bool ValidationTests::Validate4() {
  const PinnedBuffer buffer(kTest4Size);
  FillCycling(buffer.Strings(), kTest4Size);
  return SuffixSweep(4, buffer.Strings(), kTest4Size);
}

bool ValidationTests::Validate5() {
  const PinnedBuffer buffer(kTest5MaxLength);
  for (size_t length = 1; length <= kTest5MaxLength; ++length) {
    FillRandom(buffer.Strings(), length, 1);
    if (!SuffixSweep(5, buffer.Strings(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate6() {
  const PinnedBuffer buffer(kTest6Bound);
  for (size_t length = kTest6FirstLength; length < kTest6Bound; length += kTest6Step) {
    FillRandom(buffer.Strings(), length, 1);
    if (!SuffixSweep(6, buffer.Strings(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate7() {
  const PinnedBuffer pinned(kTest7Size);
  char* const buffer = pinned.Strings();
  FillCycling(buffer, kTest7Size);
  return Checked(7, Faults::kEndTheTest, [&]() -> const char* {
    for (size_t i = 0; i < kTest7Size; ++i) {
      const uint32_t result = caller_.Call(&buffer[i]);
      bool x87Intact = CheckLastCallPreservedRegisters().preserved;
      if (x87Intact) {
        try {
          RunGuarded(RunX87Sequence);
        } catch (const CandidateFault&) {
          x87Intact = false;
        }
      }
      if (!x87Intact || result != kTest7Size - 1 - i) return &buffer[i];
    }
    return nullptr;
  });
}

bool ValidationTests::Validate8() {
  GuardBlock block;
  char* const s = block.Edge() - 2;
  s[0] = 'x';
  return Checked(8, Faults::kEndTheTest, [&]() -> const char* {
    caller_.Call(s);
    return nullptr;
  });
}

bool ValidationTests::Validate9() {
  const PinnedBuffer buffer(kTest9Bound);
  for (int trial = 0; trial < kTest9Trials; ++trial) {
    const size_t length = kTest9MinLength + RandomBelow(kTest9Bound - kTest9MinLength);
    FillRandom(buffer.Strings(), length, 0);
    if (!RepeatSweep(9, buffer.Strings(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate10() {
  const PinnedBuffer buffer(kTest10Bound);
  for (int trial = 0; trial < kTest10Trials; ++trial) {
    const size_t length = kTest10MinLength + RandomBelow(kTest10Bound - kTest10MinLength);
    FillRandom(buffer.Strings(), length, 0);
    buffer.Strings()[length - kTest10InnerZero] = 0;
    if (!RepeatSweep(10, buffer.Strings(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate11() {
  // Five little-endian words; word 4 stays 0. The varying bytes lie after a terminator at byte 0 or 1.
  const PinnedBuffer buffer(kTest11Words * sizeof(uint32_t));
  uint32_t* const words = reinterpret_cast<uint32_t*>(buffer.Strings());
  const char* const s = buffer.Strings();
  constexpr uint32_t kValues = kTest11Max + 1;
  return Checked(11, Faults::kEndTheTest, [&]() -> const char* {
    for (uint32_t a = 0; a <= kTest11Max; ++a) {
      words[0] = a;
      for (uint32_t b = 0; b <= kTest11Max; ++b) {
        words[1] = b;
        for (uint32_t c = 0; c <= kTest11Max; ++c) {
          words[2] = c;
          // The innermost loop, D stored in word 3 before each repeat check, is one batch.
          const uint32_t passed = caller_.Repeat(s, 0, &words[3], kValues);
          const char* const failing = AfterBatch(passed < kValues ? s : nullptr, s, [&]() -> const char* {
            for (uint32_t d = 0; d <= passed && d < kValues; ++d) {
              words[3] = d;
              if (const RepeatedCall calls = caller_.CallTwice(s); calls.first != calls.second) return s;
            }
            return nullptr;
          });
          // A contract breaker ends the test here rather than after 3.3 billion calls.
          if (failing != nullptr || FirstContractViolation() != nullptr) return failing;
        }
      }
    }
    return nullptr;
  });
}

bool ValidationTests::Validate12() {
  const PinnedBuffer pinned(kTest12Size);
  char* const buffer = pinned.Strings();
  const char* const s = buffer;
  return Checked(12, Faults::kEndTheTest, [&]() -> const char* {
    for (uint32_t k = 0; k <= kTest12Max; ++k) {
      for (int j = 0; j < kTest12Bits; ++j) buffer[j] = (k >> j) & 1 ? 'X' : 0;
      if (const RepeatedCall calls = caller_.CallTwice(s); calls.first != calls.second) return s;
    }
    return nullptr;
  });
}

bool ValidationTests::Validate13() {
  GuardBlock block;
  char* const s = block.Edge() - 3;
  s[0] = 'X';
  s[1] = 'X';
  return Checked(13, Faults::kEndTheTest, [&]() -> const char* {
    caller_.Call(s);
    return nullptr;
  });
}

// Tests 14 to 16: `zeros` zero bytes below the edge and n = first to last "X" below them.
bool ValidationTests::GuardedLengths(int number, int zeros, int first, int last) {
  GuardBlock block;
  char* const end = block.Edge() - zeros;
  return Checked(number, Faults::kThrowOn, [&]() -> const char* {
    for (int n = first; n <= last; ++n) {
      if (n > 0) end[-n] = 'X';
      if (caller_.Call(end - n) != static_cast<uint32_t>(n)) return end - n;
    }
    return nullptr;
  });
}

bool ValidationTests::Validate14() {
  return GuardedLengths(14, 1, 1, kTest14Max);
}
bool ValidationTests::Validate15() {
  return GuardedLengths(15, 2, 0, kTest15Max);
}
bool ValidationTests::Validate16() {
  return GuardedLengths(16, 3, 0, kTest16Max);
}

bool ValidationTests::Validate17() {
  GuardBlock block;
  char* const edge = block.Edge();
  return Checked(17, Faults::kThrowOn, [&]() -> const char* {
    for (int n = 1; n <= kTest17Max; ++n) {
      std::memset(edge - 1 - n, 'X', n);
      for (int k = 1; k <= n; ++k) {
        edge[-1 - k] = 0;
        if (caller_.Call(edge - 1 - n) != static_cast<uint32_t>(n - k)) return edge - 1 - n;
      }
    }
    return nullptr;
  });
}

bool ValidationTests::RunTest(int number) {
  using Test = bool (ValidationTests::*)();
  static constexpr Test kTests[kValidationTestCount] = {
      &ValidationTests::Validate1,  &ValidationTests::Validate2,  &ValidationTests::Validate3,
      &ValidationTests::Validate4,  &ValidationTests::Validate5,  &ValidationTests::Validate6,
      &ValidationTests::Validate7,  &ValidationTests::Validate8,  &ValidationTests::Validate9,
      &ValidationTests::Validate10, &ValidationTests::Validate11, &ValidationTests::Validate12,
      &ValidationTests::Validate13, &ValidationTests::Validate14, &ValidationTests::Validate15,
      &ValidationTests::Validate16, &ValidationTests::Validate17};
  const FloatingPointReset reset;
  return (this->*kTests[number - 1])();
}

bool ValidationTests::RunAll() {
  for (int number = 1; number <= kValidationTestCount; ++number) {
    if (!RunTest(number)) return false;
  }
  return true;
}

}  // namespace strlenbv
