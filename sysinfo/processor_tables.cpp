#include "sysinfo/processor_record.h"

namespace strlenbv {

const std::array<const char*, 11> VendorIdStrings = {
    "",
    "AuthenticAMD",
    "CentaurHauls",
    "CyrixInstead",
    "GenuineIntel",
    "GenuineTMx86",
    "NexGenDriven",
    "RiseRiseRise",
    "UMC UMC UMC ",
    "Geode by NSC",
    "SiS SiS SiS ",
};

const std::array<const char*, 11> VendorNames = {
    "Unknown", "AMD", "Centaur (VIA)",          "Cyrix", "Intel", "Transmeta", "NexGen",
    "Rise",    "UMC", "National Semiconductor", "SiS",
};

const std::array<const char*, 11> TargetNames = {
    "RTLReplacement", "Blended_IA32", "Blended_MMX", "Blended_SSE", "Blended_SSE2", "Dothan",
    "Yonah",          "Northwood",    "Presler",     "AMD_64",      "AMD_64X2",
};

const TProcessorRecord& ProcessorRecord() {
  static const TProcessorRecord record = IdentifyProcessor();
  return record;
}

uint8_t TuningTarget() {
  static const uint8_t target = ClassifyTuningTarget(ProcessorRecord());
  return target;
}

namespace {

// Identification happens at process start, before any window or worker thread exists.
[[maybe_unused]] const uint8_t kIdentifiedAtStart = TuningTarget();

}  // namespace

}  // namespace strlenbv
