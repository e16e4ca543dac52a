// The floating-point control a candidate must leave as it found it: the x87 control word, the x87
// register stack (its tag word) and MXCSR's control bits (rounding, exception masks, flush-to-zero and
// denormals-are-zero; not its sticky exception flags).
#pragma once

#include <cstdint>
#include <string>

namespace strlenbv {

// MXCSR without its six sticky exception flags.
constexpr uint32_t kMxcsrControlBits = 0xFFC0;

struct FloatingPointControl {
  uint16_t controlWord = 0;
  uint16_t tagWord = 0;  // 0xFFFF: every register empty
  uint32_t mxcsr = 0;    // its control bits only

  bool operator==(const FloatingPointControl&) const = default;
};

// The state in force. Stores the x87 environment (some hundred cycles): once per loop of calls, not per
// call.
FloatingPointControl ReadFloatingPointControl();

// Puts `control` back: the x87 control word, every register empty when `control` had them so, MXCSR.
void LoadFloatingPointControl(const FloatingPointControl& control);

// What changed from `before` to `after`, for a failure's reason ("changed the x87 control word from
// 0x1372 to 0x1B72"); empty when nothing did.
std::string FloatingPointChange(const FloatingPointControl& before, const FloatingPointControl& after);

}  // namespace strlenbv
