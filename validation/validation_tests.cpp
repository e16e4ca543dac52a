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
#include "validation/read_only_strings.h"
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

// What a fault says of the call beyond its test: an access to a string's read-only view is a write,
// the view being readable.
std::string FaultReason(const FaultInfo& info, const char* s) {
  if (info.signal != SIGSEGV || !ReadOnlyStrings::Hold(info.address)) return {};
  const auto offset = static_cast<intptr_t>(info.address - reinterpret_cast<uintptr_t>(s));
  return "wrote to its string at offset " + std::to_string(offset);
}

}  // namespace

void ValidationTests::ClearViolations() {
  ClearContractViolations();
  violationReason_.clear();
}

void ValidationTests::MarkViolation(const char* s, const std::string& reason) {
  if (FirstContractViolation() != nullptr) return;
  MarkContractViolation(s);
  violationReason_ = reason;
}

bool ValidationTests::KeptFloatingPointControl(const FloatingPointControl& before,
                                               const FloatingPointControl& after) const {
  if (after == before) return true;
  // An MMX instruction marks all eight registers in use (each tag valid, zero or special by what the
  // register holds, never empty); EMMS marks them all empty again (0xFFFF).
  const auto allInUse = [](uint16_t tags) {
    for (int r = 0; r < 8; ++r)
      if (((tags >> (2 * r)) & 3) == 3) return false;
    return true;
  };
  return mmxStateTolerated_ && before.tagWord == 0xFFFF && allInUse(after.tagWord) &&
         after.controlWord == before.controlWord && after.mxcsr == before.mxcsr;
}

bool ValidationTests::LastCallKeptTheContract(const char* s) {
  bool kept = strlenbv_thunk_area.status == 0;
  if (!watching_) return kept;
  const FloatingPointControl now = ReadFloatingPointControl();
  if (KeptFloatingPointControl(watchedFrom_, now)) return kept;
  MarkViolation(s, FloatingPointChange(watchedFrom_, now));
  LoadFloatingPointControl(watchedFrom_);
  return false;
}

uint64_t ValidationTests::Call(const char* s) {
  const uint64_t result = caller_.Call(s);
  if (watching_) LastCallKeptTheContract(s);
  return result;
}

RepeatedCall ValidationTests::CallTwice(const char* s) {
  const RepeatedCall calls = caller_.CallTwice(s);
  if (watching_) LastCallKeptTheContract(s);
  return calls;
}

// Call by call while watching, with the batch's rules: the steps that passed, stopping at the first
// call that broke the contract or failed its check.
uint32_t ValidationTests::Sweep(const char* s, uint32_t count) {
  if (!watching_) return caller_.Sweep(s, count);
  strlenbv_thunk_area.batchFlags = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t result = caller_.Call(s + i);
    if (!LastCallKeptTheContract(s + i) || result != count - 1 - i) return i;
  }
  return count;
}

uint32_t ValidationTests::Repeat(const char* s, uintptr_t stride, uint32_t* word, uint32_t count) {
  if (!watching_) return caller_.Repeat(s, stride, word, count);
  strlenbv_thunk_area.batchFlags = 0;
  for (uint32_t i = 0; i < count; ++i) {
    *word = i;
    const char* const step = s + i * stride;
    const RepeatedCall calls = caller_.CallTwice(step);
    if (!LastCallKeptTheContract(step) || calls.first != calls.second) return i;
  }
  return count;
}

// Inside a guard: a fault skips the rest (Checked puts watching_ back).
template <class Calls>
const char* ValidationTests::Watched(Calls&& calls) {
  if (watching_) return calls();
  const FloatingPointControl before = ReadFloatingPointControl();
  const char* failing = calls();
  const FloatingPointControl after = ReadFloatingPointControl();
  if (KeptFloatingPointControl(before, after)) return failing;
  LoadFloatingPointControl(before);
  const char* const last = LastCandidateArgument();
  ClearViolations();
  watchedFrom_ = before;
  watching_ = true;
  failing = calls();
  watching_ = false;
  MarkViolation(last, FloatingPointChange(before, after));
  LoadFloatingPointControl(before);
  return failing;
}

// A call that broke the contract fails the test like a wrong result: the thunk marks the first one,
// and that failure comes before the body's own.
template <class Body>
bool ValidationTests::Checked(int number, Faults faults, Body&& body) {
  ClearViolations();
  watching_ = false;
  mmxStateTolerated_ = number < 7;
  const char* failing = nullptr;
  try {
    RunGuarded([&] { failing = Watched(body); });
  } catch (const CandidateFault& fault) {
    watching_ = false;
    const char* const s = LastCandidateArgument();
    ReportValidationException(number, s, FaultReason(fault.info(), s));
    if (faults == Faults::kThrowOn) throw;
    return false;
  }
  std::string reason;
  if (const char* const s = FirstContractViolation()) {
    failing = s;
    reason = violationReason_.empty() ? FirstContractViolationReason() : violationReason_;
  }
  if (failing == nullptr) return true;
  ReportValidationFailure(number, failing, reason);
  return false;
}

void ValidationTests::Report(const char* prefix, int number, const char* s, const std::string& reason) {
  lastReported_ = number;
  if (firstFailure_.empty()) {
    firstFailure_ = prefix + std::to_string(number) + " String: " + StringPlacement(s);
    if (!reason.empty()) firstFailure_ += ": " + reason;
  }
  // The repeated call is not caught here: a deterministic fault leaves the test with no message.
  RunGuarded([&] { caller_.Call(s); });
  if (!reporter_.ShowErrorDialog()) return;
  reporter_.ShowFailureMessage(prefix + std::to_string(number) + " String: " + s);
}

void ValidationTests::ReportValidationFailure(int number, const char* s, const std::string& reason) {
  Report("Function failed in Validate", number, s, reason);
}

void ValidationTests::ReportValidationException(int number, const char* s, const std::string& reason) {
  Report("Function failed in Validate on exception", number, s, reason);
}

// A batch that found DF or AC set leaves its calls unmarked for them: the calls it made are made again
// one by one (`calls`, which returns the failing string or null), so that the first call that broke
// the contract is marked as a lone call marks it. A routine that does not do the same again is marked
// on `fallback`.
template <class Calls>
const char* ValidationTests::AfterBatch(const char* failing, const char* fallback, Calls&& calls) {
  if (!LastBatchLeftFlags()) return failing;
  ClearViolations();
  failing = calls();
  MarkContractViolation(fallback);
  return failing;
}

// Calls the candidate on buffer + i for i = 0 to length - 1; expects length - 1 - i.
bool ValidationTests::SuffixSweep(int number, const char* buffer, size_t length) {
  return Checked(number, Faults::kEndTheTest, [&]() -> const char* {
    const uint32_t passed = Sweep(buffer, static_cast<uint32_t>(length));
    const char* const stop = passed < length ? buffer + passed : nullptr;
    return AfterBatch(stop, stop != nullptr ? stop : buffer + length - 1, [&]() -> const char* {
      for (size_t i = 0; i <= passed && i < length; ++i) {
        if (Call(buffer + i) != length - 1 - i) return buffer + i;
      }
      return nullptr;
    });
  });
}

// The repeat check at every offset: two calls on one pointer must agree.
bool ValidationTests::RepeatSweep(int number, const char* buffer, size_t length) {
  return Checked(number, Faults::kEndTheTest, [&]() -> const char* {
    uint32_t unused = 0;
    const uint32_t passed = Repeat(buffer, 1, &unused, static_cast<uint32_t>(length));
    const char* const stop = passed < length ? buffer + passed : nullptr;
    return AfterBatch(stop, stop != nullptr ? stop : buffer + length - 1, [&]() -> const char* {
      for (size_t i = 0; i <= passed && i < length; ++i) {
        if (const RepeatedCall calls = CallTwice(buffer + i); calls.first != calls.second) return buffer + i;
      }
      return nullptr;
    });
  });
}

// Tests 1 and 2 copy their literals to 16-byte slots of a pinned buffer.
constexpr size_t kLiteralSlot = 16;

bool ValidationTests::Validate1() {
  const PinnedBuffer buffer(kLiteralSlot);
  const char* const empty = buffer.ReadOnly(buffer.Strings());
  return Checked(1, Faults::kEndTheTest, [&]() -> const char* { return Call(empty) == 0 ? nullptr : empty; });
}

bool ValidationTests::Validate2() {
  // Each literal starts on a 16-byte boundary: misaligned starts are the business of tests 3 and 4.
  static constexpr const char* kLiterals[] = {"A", "BA", "BAX", "BAXQ", "AB"};
  const PinnedBuffer buffer(std::size(kLiterals) * kLiteralSlot);
  for (size_t i = 0; i < std::size(kLiterals); ++i)
    std::strcpy(buffer.Strings() + i * kLiteralSlot, kLiterals[i]);
  return Checked(2, Faults::kEndTheTest, [&]() -> const char* {
    for (size_t i = 0; i < std::size(kLiterals); ++i) {
      const char* const text = buffer.ReadOnly(buffer.Strings() + i * kLiteralSlot);
      if (Call(text) != std::strlen(kLiterals[i])) return text;
    }
    return nullptr;
  });
}

bool ValidationTests::Validate3() {
  // On the stack as well, at the pinned buffers' page offset, on whole pages of its own that are
  // read-only while the candidate runs.
  alignas(kPageSize) std::array<char, WholePages(PinnedBuffer::kStringOffset + kTest3Size)> frame;
  char* const text = frame.data() + PinnedBuffer::kStringOffset;
  std::memset(text, 'T', kTest3Size - 1);
  text[kTest3Size - 1] = 0;
  const ReadOnlyPages readOnly(frame.data(), frame.size());
  const ReadOnlyStrings named(readOnly.Begin(), static_cast<size_t>(readOnly.End() - readOnly.Begin()));
  return Checked(3, Faults::kEndTheTest, [&]() -> const char* {
    for (size_t k = kTest3Size; k-- > 0;) {
      if (Call(&text[k]) != kTest3Size - 1 - k) return &text[k];
    }
    return nullptr;
  });
}

bool ValidationTests::Validate4() {
  const PinnedBuffer buffer(kTest4Size);
  FillCycling(buffer.Strings(), kTest4Size);
  return SuffixSweep(4, buffer.ReadOnly(buffer.Strings()), kTest4Size);
}

bool ValidationTests::Validate5() {
  const PinnedBuffer buffer(kTest5MaxLength);
  for (size_t length = 1; length <= kTest5MaxLength; ++length) {
    // The sweeps grow with the length: the steps done are the calls made.
    Advance(static_cast<long long>(length * (length - 1) / 2), kTest5MaxLength * (kTest5MaxLength + 1) / 2);
    FillRandom(buffer.Strings(), length, 1);
    if (!SuffixSweep(5, buffer.ReadOnly(buffer.Strings()), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate6() {
  const PinnedBuffer buffer(kTest6Bound);
  for (size_t length = kTest6FirstLength; length < kTest6Bound; length += kTest6Step) {
    Advance(static_cast<long long>(length - kTest6FirstLength), kTest6Bound - kTest6FirstLength);
    FillRandom(buffer.Strings(), length, 1);
    if (!SuffixSweep(6, buffer.ReadOnly(buffer.Strings()), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate7() {
  const PinnedBuffer pinned(kTest7Size);
  FillCycling(pinned.Strings(), kTest7Size);
  const char* const buffer = pinned.ReadOnly(pinned.Strings());
  return Checked(7, Faults::kEndTheTest, [&]() -> const char* {
    for (size_t i = 0; i < kTest7Size; ++i) {
      const uint64_t result = Call(&buffer[i]);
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
  block.Edge()[-2] = 'x';
  const char* const s = block.ReadOnly(block.Edge() - 2);
  return Checked(8, Faults::kEndTheTest, [&]() -> const char* {
    Call(s);
    return nullptr;
  });
}

bool ValidationTests::Validate9() {
  const PinnedBuffer buffer(kTest9Bound);
  for (int trial = 0; trial < kTest9Trials; ++trial) {
    Advance(trial, kTest9Trials);
    const size_t length = kTest9MinLength + RandomBelow(kTest9Bound - kTest9MinLength);
    FillRandom(buffer.Strings(), length, 0);
    if (!RepeatSweep(9, buffer.ReadOnly(buffer.Strings()), length)) return false;
  }
  return true;
}

bool ValidationTests::Validate10() {
  const PinnedBuffer buffer(kTest10Bound);
  for (int trial = 0; trial < kTest10Trials; ++trial) {
    Advance(trial, kTest10Trials);
    const size_t length = kTest10MinLength + RandomBelow(kTest10Bound - kTest10MinLength);
    FillRandom(buffer.Strings(), length, 0);
    buffer.Strings()[length - kTest10InnerZero] = 0;
    if (!RepeatSweep(10, buffer.ReadOnly(buffer.Strings()), length)) return false;
  }
  return true;
}

namespace {

// The first byte of test 11's words that differs from a, b, c, the last D and 0, or -1.
int ChangedByte(const uint32_t* words, uint32_t a, uint32_t b, uint32_t c) {
  const uint32_t expected[kTest11Words] = {a, b, c, kTest11Max, 0};
  const auto* got = reinterpret_cast<const unsigned char*>(words);
  const auto* want = reinterpret_cast<const unsigned char*>(expected);
  for (int i = 0; i < static_cast<int>(sizeof expected); ++i) {
    if (got[i] != want[i]) return i;
  }
  return -1;
}

}  // namespace

bool ValidationTests::Validate11() {
  // Five little-endian words; word 4 stays 0. The varying bytes lie after a terminator at byte 0 or 1.
  // The candidate gets the words where the test writes them: reading through a second view the bytes
  // just written through the first costs this test, whose 3.3 billion calls follow a store each, a
  // tenth of its time. What the candidate left in them is compared after each batch instead.
  const PinnedBuffer buffer(kTest11Words * sizeof(uint32_t));
  uint32_t* const words = reinterpret_cast<uint32_t*>(buffer.Strings());
  const char* const s = buffer.Strings();
  constexpr uint32_t kValues = kTest11Max + 1;
  return Checked(11, Faults::kEndTheTest, [&]() -> const char* {
    for (uint32_t a = 0; a <= kTest11Max; ++a) {
      words[0] = a;
      for (uint32_t b = 0; b <= kTest11Max; ++b) {
        Advance(static_cast<long long>(a) * kValues + b, static_cast<long long>(kValues) * kValues);
        words[1] = b;
        // The floating-point control is compared after each B's 81,002 calls.
        const char* const failing = Watched([&]() -> const char* {
          for (uint32_t c = 0; c <= kTest11Max; ++c) {
            words[2] = c;
            // The innermost loop, D stored in word 3 before each repeat check, is one batch.
            const uint32_t passed = Repeat(s, 0, &words[3], kValues);
            const char* const stop = AfterBatch(passed < kValues ? s : nullptr, s, [&]() -> const char* {
              for (uint32_t d = 0; d <= passed && d < kValues; ++d) {
                words[3] = d;
                if (const RepeatedCall calls = CallTwice(s); calls.first != calls.second) return s;
              }
              return nullptr;
            });
            if (stop != nullptr || FirstContractViolation() != nullptr) return stop;
            if (const int changed = ChangedByte(words, a, b, c); changed >= 0) {
              MarkViolation(s, "wrote to its string at offset " + std::to_string(changed));
              return s;
            }
          }
          return nullptr;
        });
        // A contract breaker ends the test here rather than after 3.3 billion calls.
        if (failing != nullptr || FirstContractViolation() != nullptr) return failing;
      }
    }
    return nullptr;
  });
}

bool ValidationTests::Validate12() {
  const PinnedBuffer pinned(kTest12Size);
  char* const buffer = pinned.Strings();
  const char* const s = pinned.ReadOnly(buffer);
  return Checked(12, Faults::kEndTheTest, [&]() -> const char* {
    for (uint32_t k = 0; k <= kTest12Max; ++k) {
      if (k % 4096 == 0) Advance(k, kTest12Max + 1);
      for (int j = 0; j < kTest12Bits; ++j) buffer[j] = (k >> j) & 1 ? 'X' : 0;
      if (const RepeatedCall calls = CallTwice(s); calls.first != calls.second) return s;
    }
    return nullptr;
  });
}

bool ValidationTests::Validate13() {
  GuardBlock block;
  block.Edge()[-3] = 'X';
  block.Edge()[-2] = 'X';
  const char* const s = block.ReadOnly(block.Edge() - 3);
  return Checked(13, Faults::kEndTheTest, [&]() -> const char* {
    Call(s);
    return nullptr;
  });
}

// Tests 14 to 16: `zeros` zero bytes below the edge and n = first to last "X" below them.
bool ValidationTests::GuardedLengths(int number, int zeros, int first, int last) {
  GuardBlock block;
  char* const end = block.Edge() - zeros;
  const char* const view = block.ReadOnly(end);
  return Checked(number, Faults::kThrowOn, [&]() -> const char* {
    for (int n = first; n <= last; ++n) {
      if (n % 256 == 0) Advance(n - first, last - first + 1);
      if (n > 0) end[-n] = 'X';
      if (Call(view - n) != static_cast<uint32_t>(n)) return view - n;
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
  const char* const view = block.ReadOnly(edge);
  return Checked(17, Faults::kThrowOn, [&]() -> const char* {
    for (int n = 1; n <= kTest17Max; ++n) {
      // Length n makes n calls.
      Advance(static_cast<long long>(n - 1) * n / 2,
              static_cast<long long>(kTest17Max) * (kTest17Max + 1) / 2);
      std::memset(edge - 1 - n, 'X', n);
      for (int k = 1; k <= n; ++k) {
        edge[-1 - k] = 0;
        if (Call(view - 1 - n) != static_cast<uint32_t>(n - k)) return view - 1 - n;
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
  current_ = number;
  Advance(0, 1);
  const bool passed = (this->*kTests[number - 1])();
  if (passed) Advance(1, 1);
  return passed;
}

bool ValidationTests::RunAll() {
  for (int number = 1; number <= kValidationTestCount; ++number) {
    if (progress_ != nullptr && progress_->StopBeforeTest(number)) throw ValidationStopped();
    if (!RunTest(number)) return false;
  }
  return true;
}

}  // namespace strlenbv
