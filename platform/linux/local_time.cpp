/*
 * Splits a moment into local calendar fields and its offset from UTC.
 */
#include "platform/local_time.h"

namespace strlenbv {

LocalTime LocalTimeOf(std::time_t moment) {
  LocalTime local;
  localtime_r(&moment, &local.fields);
  local.utcOffsetSeconds = local.fields.tm_gmtoff;
  return local;
}

}  // namespace strlenbv
