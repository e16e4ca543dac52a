#include "platform/timing_conditions.h"

namespace strlenbv {

std::vector<int> CoreSiblings(const std::string&, int) {
  return {};
}

std::string FrequencyGovernor(const std::string&, int) {
  return {};
}

std::optional<bool> FrequencyBoost(const std::string&, int) {
  return std::nullopt;
}

bool RunsUnderHypervisor(const std::string&) {
  return false;
}

std::optional<ProcessorTimes> ReadProcessorTimes(const std::string&, int) {
  return std::nullopt;
}

}  // namespace strlenbv
