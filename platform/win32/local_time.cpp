#include "platform/local_time.h"

namespace strlenbv {

LocalTime LocalTimeOf(std::time_t moment) {
  LocalTime local;
  localtime_s(&local.fields, &moment);
  // The local fields read as UTC give the moment shifted by the zone's offset at that moment.
  std::tm fields = local.fields;
  local.utcOffsetSeconds = static_cast<long>(_mkgmtime(&fields) - moment);
  return local;
}

}  // namespace strlenbv
