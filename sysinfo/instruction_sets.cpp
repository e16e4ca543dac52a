#include "sysinfo/instruction_sets.h"

namespace strlenbv {

std::string VendorAndInstructionSets(const TProcessorRecord& record) {
  const uint8_t vendor = record.VendorIndex < VendorNames.size() ? record.VendorIndex : kVendorUnknown;
  std::string text = VendorNames[vendor];
  const struct {
    Feature feature;
    const char* name;
  } sets[] = {{kFeatureMmx, " MMX"}, {kFeatureSse, " SSE"}, {kFeatureSse2, " SSE2"}, {kFeatureSse3, " SSE3"}};
  for (const auto& set : sets) {
    if (record.Has(set.feature)) text += set.name;
  }
  return text;
}

}  // namespace strlenbv
