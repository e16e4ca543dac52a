// Length-by-offset sweeps: one candidate timed on one fixed string per (length, start offset) point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "candidates/strlen_function.h"
#include "platform/counter.h"

namespace strlenbv {

constexpr int kSweepLineSize = 64;        // start offsets are taken within one 64-byte line
constexpr int kSweepMaxLength = 1 << 20;  // keeps the string buffer small
constexpr uint32_t kSweepDefaultCalls = 1000;
// The timed batch counts its calls down as a signed 32-bit number.
constexpr uint32_t kSweepMaxCalls = 0x7FFF'FFFF;
constexpr int kSweepDefaultRepetitions = 5;

struct SweepSettings {
  int lengthFirst = 0, lengthLast = 256, lengthStep = 1;
  int offsetFirst = 0, offsetLast = 15;
  uint32_t calls = kSweepDefaultCalls;         // candidate calls per timed repetition
  int repetitions = kSweepDefaultRepetitions;  // the fastest repetition is kept

  std::vector<int> Lengths() const;
  std::vector<int> Offsets() const;
  int PointCount() const { return static_cast<int>(Lengths().size() * Offsets().size()); }
};

// Raises std::invalid_argument naming what is out of range (empty ranges, a step below 1, lengths above
// kSweepMaxLength, offsets outside the line, calls outside 1 to kSweepMaxCalls, no repetitions).
void CheckSweepSettings(const SweepSettings& settings);

struct SweepPoint {
  int length = 0;
  int offset = 0;
  double nsPerCall = 0;  // the fastest repetition's time divided by its calls
};

struct SweepFailure {
  int length = 0, offset = 0;  // the point that failed
  std::string message;
};

struct CandidateSweep {
  std::string name;
  char digit = '0';
  std::vector<SweepPoint> points;  // lengths outer, offsets inner; the points measured before a failure
  bool failed = false;
  SweepFailure failure;
};

// The strings: "A" bytes with one zero byte, page-aligned so that every run places them alike; the
// bytes behind the terminator stay non-zero up to the end of the terminator's page and beyond.
class SweepStrings {
 public:
  explicit SweepStrings(const SweepSettings& settings);
  // The string of `length` bytes starting `offset` bytes into the buffer's first line; it stays valid
  // until the next call.
  const char* Place(int length, int offset);

 private:
  std::vector<char> storage_;
  char* base_ = nullptr;
  char* terminator_ = nullptr;
};

// Times `candidate` at every point of `settings` through the benchmark's guard and the fixed batch
// (every call gets the point's string, no draws), in lengths-outer order. A fault, a broken contract, a
// counter failure, a wrong length or a change to the signal protection (put back before the first point and
// after each) ends the candidate's sweep with a failure; nothing escapes. `onPoint` runs after each point,
// outside the timed stretches.
CandidateSweep SweepCandidate(TStrLenFunction candidate, const SweepSettings& settings,
                              HighResolutionCounter& counter, int64_t frequency,
                              const std::function<void(const SweepPoint&)>& onPoint = {});

}  // namespace strlenbv
