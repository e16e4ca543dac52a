// A moment in the local time zone of the system.
#pragma once

#include <ctime>

namespace strlenbv {

struct LocalTime {
  std::tm fields{};
  long utcOffsetSeconds = 0;  // east of UTC is positive
};

LocalTime LocalTimeOf(std::time_t moment);

}  // namespace strlenbv
