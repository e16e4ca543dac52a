#include "validation/validation_tests.h"

#include <array>
#include <cstring>
#include <vector>

#include "candidates/random_state.h"
#include "platform/call_thunk.h"
#include "platform/fault_guard.h"
#include "platform/x87.h"
#include "validation/guard_block.h"
#include "validation/string_placement.h"
#include "validation/x87_check.h"

namespace strlenbv {
namespace {

constexpr uint32_t kByteValues = 255;  // fills draw 0 to 254, or 1 to 255 with the +1
constexpr size_t kTest3Size = 12345;
constexpr size_t kTest4Size = 10000;
constexpr size_t kTest5MaxLength = 3000;
constexpr size_t kTest6FirstLength = 5000;
constexpr size_t kTest6Step = 12345;
constexpr size_t kTest6Bound = 50000;
constexpr size_t kTest7Size = 1000;
constexpr int kTest9Trials = 100;
constexpr uint32_t kTest9Bound = 1000;
constexpr int kTest10Trials = 1000;
constexpr uint32_t kTest10MinLength = 17;
constexpr uint32_t kTest10Bound = 323;
constexpr uint32_t kTest11Max = 200;
constexpr uint32_t kTest12Max = 200000;
constexpr size_t kTest12Size = 33;
constexpr int kTest14Max = 4095;
constexpr int kTest15Max = 4094;
constexpr int kTest16Max = 4093;
constexpr int kTest17Max = 4095;

// Byte i is (i mod 255) + 1, so the values 1 to 255 repeat; the last byte is 0.
void FillCycling(char* buffer, size_t length) {
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(i % kByteValues + 1);
  buffer[length - 1] = 0;
}

// Puts the floating-point unit and the flags back whatever way a test ends.
struct FloatingPointReset {
  ~FloatingPointReset() { ResetFloatingPointAndFlags(); }
};

}  // namespace

// A call that broke the contract fails the test like a wrong result: the thunk marks the first one.
template <class Body>
bool ValidationTests::Guarded(int number, Body&& body) {
  ClearContractViolations();
  try {
    RunGuarded(body);
  } catch (const CandidateFault&) {
    ReportValidationException(number, LastCandidateArgument());
    return false;
  }
  return ContractKept(number);
}

template <class Body>
bool ValidationTests::GuardedRethrow(int number, Body&& body) {
  ClearContractViolations();
  try {
    RunGuarded(body);
  } catch (const CandidateFault&) {
    ReportValidationException(number, LastCandidateArgument());
    throw;
  }
  return ContractKept(number);
}

bool ValidationTests::ContractKept(int number) {
  const char* const s = FirstContractViolation();
  if (s == nullptr) return true;
  ReportValidationFailure(number, s);
  return false;
}

bool ValidationTests::Verdict(int number, const char* failing) {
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

// Calls the candidate on buffer + i for i = 0 to length - 1; expects length - 1 - i.
bool ValidationTests::SuffixSweep(int number, const char* buffer, size_t length) {
  const char* failing = nullptr;
  if (!Guarded(number, [&] {
        for (size_t i = 0; i < length; ++i) {
          if (caller_.Call(buffer + i) != length - 1 - i) {
            failing = buffer + i;
            return;
          }
        }
      })) {
    return false;
  }
  return Verdict(number, failing);
}

// The repeat check at every offset: two calls on one pointer must agree.
bool ValidationTests::RepeatSweep(int number, const char* buffer, size_t length) {
  const char* failing = nullptr;
  if (!Guarded(number, [&] {
        for (size_t i = 0; i < length; ++i) {
          const RepeatedCall calls = caller_.CallTwice(buffer + i);
          if (calls.first != calls.second) {
            failing = buffer + i;
            return;
          }
        }
      })) {
    return false;
  }
  return Verdict(number, failing);
}

bool ValidationTests::Validate1() {
  alignas(4) static const char empty[] = "";
  uint32_t result = 0;
  if (!Guarded(1, [&] { result = caller_.Call(empty); })) return false;
  if (result == 0) return true;
  ReportValidationFailure(1, empty);
  return false;
}

bool ValidationTests::Validate2() {
  // Each literal starts on a 4-byte boundary: misaligned starts are the business of tests 3 and 4.
  alignas(4) static const char a[] = "A";
  alignas(4) static const char ba[] = "BA";
  alignas(4) static const char bax[] = "BAX";
  alignas(4) static const char baxq[] = "BAXQ";
  alignas(4) static const char ab[] = "AB";
  static const struct {
    const char* text;
    uint32_t length;
  } cases[] = {{a, 1}, {ba, 2}, {bax, 3}, {baxq, 4}, {ab, 2}};
  const char* failing = nullptr;
  if (!Guarded(2, [&] {
        for (const auto& c : cases) {
          if (caller_.Call(c.text) != c.length) {
            failing = c.text;
            return;
          }
        }
      })) {
    return false;
  }
  return Verdict(2, failing);
}

bool ValidationTests::Validate3() {
  std::array<char, kTest3Size> text;
  std::memset(text.data(), 'T', kTest3Size - 1);
  text[kTest3Size - 1] = 0;
  const char* failing = nullptr;
  if (!Guarded(3, [&] {
        for (size_t k = kTest3Size; k-- > 0;) {
          if (caller_.Call(&text[k]) != kTest3Size - 1 - k) {
            failing = &text[k];
            return;
          }
        }
      })) {
    return false;
  }
  return Verdict(3, failing);
}

bool ValidationTests::Validate4() {
  std::vector<char> buffer(kTest4Size);
  FillCycling(buffer.data(), buffer.size());
  return SuffixSweep(4, buffer.data(), buffer.size());
}

bool ValidationTests::Validate5() {
  std::vector<char> buffer;
  for (size_t length = 1; length <= kTest5MaxLength; ++length) {
    buffer.resize(length);
    for (size_t i = 0; i + 1 < length; ++i) buffer[i] = static_cast<char>(RandomBelow(kByteValues) + 1);
    buffer[length - 1] = 0;
    if (!SuffixSweep(5, buffer.data(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate6() {
  std::vector<char> buffer;
  for (size_t length = kTest6FirstLength; length < kTest6Bound; length += kTest6Step) {
    buffer.resize(length);
    for (size_t i = 0; i + 1 < length; ++i) buffer[i] = static_cast<char>(RandomBelow(kByteValues) + 1);
    buffer[length - 1] = 0;
    if (!SuffixSweep(6, buffer.data(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate7() {
  std::vector<char> buffer(kTest7Size);
  FillCycling(buffer.data(), buffer.size());
  const char* failing = nullptr;
  if (!Guarded(7, [&] {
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
          if (!x87Intact || result != kTest7Size - 1 - i) {
            failing = &buffer[i];
            return;
          }
        }
      })) {
    return false;
  }
  return Verdict(7, failing);
}

bool ValidationTests::Validate8() {
  GuardBlock block;
  char* const s = block.Edge() - 2;
  s[0] = 'x';
  return Guarded(8, [&] { caller_.Call(s); });
}

bool ValidationTests::Validate9() {
  std::vector<char> buffer;
  for (int trial = 0; trial < kTest9Trials; ++trial) {
    const size_t length = 1 + RandomBelow(kTest9Bound - 1);
    buffer.resize(length);
    for (size_t i = 0; i + 1 < length; ++i) buffer[i] = static_cast<char>(RandomBelow(kByteValues));
    buffer[length - 1] = 0;
    if (!RepeatSweep(9, buffer.data(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate10() {
  std::vector<char> buffer;
  for (int trial = 0; trial < kTest10Trials; ++trial) {
    const size_t length = kTest10MinLength + RandomBelow(kTest10Bound - kTest10MinLength);
    buffer.resize(length);
    for (size_t i = 0; i + 1 < length; ++i) buffer[i] = static_cast<char>(RandomBelow(kByteValues));
    buffer[length - 1] = 0;
    buffer[length - 17] = 0;
    if (!RepeatSweep(10, buffer.data(), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate11() {
  // Five little-endian words; word 4 stays 0. The varying bytes lie after a terminator at byte 0 or 1.
  std::vector<uint32_t> words(5, 0);
  const char* const s = reinterpret_cast<const char*>(words.data());
  bool agreed = true;
  if (!Guarded(11, [&] {
        for (uint32_t a = 0; a <= kTest11Max; ++a) {
          words[0] = a;
          for (uint32_t b = 0; b <= kTest11Max; ++b) {
            words[1] = b;
            for (uint32_t c = 0; c <= kTest11Max; ++c) {
              words[2] = c;
              for (uint32_t d = 0; d <= kTest11Max; ++d) {
                words[3] = d;
                if (const RepeatedCall calls = caller_.CallTwice(s); calls.first != calls.second) {
                  agreed = false;
                  return;
                }
              }
              // A contract breaker ends the test here rather than after 3.3 billion calls.
              if (FirstContractViolation() != nullptr) return;
            }
          }
        }
      })) {
    return false;
  }
  if (agreed) return true;
  ReportValidationFailure(11, s);
  return false;
}

bool ValidationTests::Validate12() {
  std::vector<char> buffer(kTest12Size, 0);
  const char* const s = buffer.data();
  bool agreed = true;
  if (!Guarded(12, [&] {
        for (uint32_t k = 0; k <= kTest12Max; ++k) {
          for (int j = 0; j < 32; ++j) buffer[j] = (k >> j) & 1 ? 'X' : 0;
          if (const RepeatedCall calls = caller_.CallTwice(s); calls.first != calls.second) {
            agreed = false;
            return;
          }
        }
      })) {
    return false;
  }
  if (agreed) return true;
  ReportValidationFailure(12, s);
  return false;
}

bool ValidationTests::Validate13() {
  GuardBlock block;
  char* const s = block.Edge() - 3;
  s[0] = 'X';
  s[1] = 'X';
  return Guarded(13, [&] { caller_.Call(s); });
}

// Tests 14 to 16: `zeros` zero bytes below the edge and n = first to last "X" below them.
bool ValidationTests::GuardedLengths(int number, int zeros, int first, int last) {
  GuardBlock block;
  char* const end = block.Edge() - zeros;
  const char* failing = nullptr;
  if (!GuardedRethrow(number, [&] {
        for (int n = first; n <= last; ++n) {
          if (n > 0) end[-n] = 'X';
          if (caller_.Call(end - n) != static_cast<uint32_t>(n)) {
            failing = end - n;
            return;
          }
        }
      })) {
    return false;
  }
  return Verdict(number, failing);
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
  const char* failing = nullptr;
  if (!GuardedRethrow(17, [&] {
        for (int n = 1; n <= kTest17Max; ++n) {
          std::memset(edge - 1 - n, 'X', n);
          for (int k = 1; k <= n; ++k) {
            edge[-1 - k] = 0;
            if (caller_.Call(edge - 1 - n) != static_cast<uint32_t>(n - k)) {
              failing = edge - 1 - n;
              return;
            }
          }
        }
      })) {
    return false;
  }
  return Verdict(17, failing);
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
