#include "platform/counter.h"

#include <windows.h>

namespace strlenbv {
namespace {

class PerformanceCounter final : public HighResolutionCounter {
 public:
  bool QueryFrequency(int64_t& ticksPerSecond) override {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency)) return false;
    ticksPerSecond = frequency.QuadPart;
    return true;
  }
  bool QueryCounter(int64_t& ticks) override {
    LARGE_INTEGER now;
    if (!QueryPerformanceCounter(&now)) return false;
    ticks = now.QuadPart;
    return true;
  }
};

}  // namespace

HighResolutionCounter& SystemCounter() {
  static PerformanceCounter counter;
  return counter;
}

}  // namespace strlenbv
