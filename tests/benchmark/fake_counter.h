// A high-resolution counter whose repetitions take the ticks a test gives them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/counter.h"

namespace strlenbv::testing_support {

class FakeCounter : public HighResolutionCounter {
 public:
  explicit FakeCounter(std::vector<int64_t> ticks = {1000}, int64_t frequency = 1'000'000)
      : ticks_(std::move(ticks)), frequency_(frequency) {}

  bool QueryFrequency(int64_t& ticksPerSecond) override {
    ticksPerSecond = frequency_;
    return true;
  }
  // With one value every read advances the clock by it, so that every repetition lasts that long
  // whichever read it starts at (a fault leaves a start without its end). With several, reads
  // alternate start, end, start, ... and repetition r lasts ticks[r], the last value repeating.
  bool QueryCounter(int64_t& ticks) override {
    const int read = reads++;
    if (onRead) onRead(read);
    if (failAtRead >= 0 && read >= failAtRead) return false;
    if (ticks_.size() == 1) {
      now_ += ticks_[0];
    } else if (read % 2 == 1) {
      const size_t repetition = static_cast<size_t>(read / 2);
      now_ += ticks_[repetition < ticks_.size() ? repetition : ticks_.size() - 1];
    }
    ticks = now_;
    return true;
  }

  int reads = 0;
  int failAtRead = -1;                   // this read and every later one fail
  std::function<void(int read)> onRead;  // runs at every read, before the batch or after it

 private:
  std::vector<int64_t> ticks_;
  int64_t frequency_;
  int64_t now_ = 1'000'000'000;
};

}  // namespace strlenbv::testing_support
