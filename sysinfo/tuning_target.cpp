#include "sysinfo/processor_record.h"

namespace strlenbv {
namespace {

uint8_t GenericTarget(const TProcessorRecord& r) {
  if (r.Has(kFeatureSse2)) return kTargetBlendedSse2;
  if (r.Has(kFeatureSse)) return kTargetBlendedSse;
  if (r.Has(kFeatureFpu) && r.Has(kFeatureCmov) && r.Has(kFeatureMmx)) return kTargetBlendedMmx;
  if (r.Has(kFeatureFpu) && r.Has(kFeatureCmov)) return kTargetBlendedIa32;
  return kTargetRtlReplacement;
}

}  // namespace

uint8_t ClassifyTuningTarget(const TProcessorRecord& r) {
  if (r.VendorIndex == kVendorAmd && r.Family == 15) {
    // Only this rule looks at the base model: the model numbers that end in hexadecimal 3 or B.
    return (r.BaseModel == 3 || r.BaseModel == 11) && r.Has(kFeatureSse3) ? kTargetAmd64X2 : kTargetAmd64;
  }
  if (r.VendorIndex == kVendorIntel && r.Family == 6) {
    if (r.Model == 13) return kTargetDothan;
    if (r.Model == 14) return kTargetYonah;
  }
  if (r.VendorIndex == kVendorIntel && r.Family == 15) {
    if (r.Model < 3) return kTargetNorthwood;
    if (r.Model == 6) return kTargetPresler;
  }
  return GenericTarget(r);
}

}  // namespace strlenbv
