// Processor identification: the processor record, the tuning target and their name tables.
//
// The real processor is identified once, when the process starts; ProcessorRecord() and
// TuningTarget() give that result. IdentifyProcessor and ClassifyTuningTarget run on whatever
// QueryCpuid answers, so tests play fake processors through them.
#pragma once

#include <array>
#include <cstdint>

namespace strlenbv {

// Members of FeatureSet: bit i is member i.
enum Feature : int {
  kFeatureFpu = 0,
  kFeatureTsc = 1,
  kFeatureCx8 = 2,
  kFeatureSep = 3,
  kFeatureCmov = 4,
  kFeatureMmx = 5,
  kFeatureFxsr = 6,
  kFeatureSse = 7,
  kFeatureSse2 = 8,
  kFeatureSse3 = 9,
  kFeatureMonitor = 10,
  kFeatureCx16 = 11,
  kFeatureLongMode = 12,
  kFeatureExtendedMmx = 13,
  kFeatureExtended3DNow = 14,
  kFeature3DNow = 15,
};

struct TProcessorRecord {
  uint8_t VendorIndex = 0;  // row of VendorIdStrings; 0 when none matched
  uint32_t ProcessorSignature = 0;
  uint8_t Family = 0;  // effective family
  uint8_t Model = 0;   // effective model
  uint8_t BaseModel = 0;
  uint16_t L1CodeCacheKB = 0;
  uint16_t L1DataCacheKB = 0;
  uint16_t L2CacheKB = 0;
  uint16_t L3CacheKB = 0;
  uint16_t FeatureSet = 0;

  bool Has(Feature feature) const { return (FeatureSet >> feature & 1) != 0; }
  void Add(Feature feature) { FeatureSet = static_cast<uint16_t>(FeatureSet | 1u << feature); }
  void Remove(Feature feature) { FeatureSet = static_cast<uint16_t>(FeatureSet & ~(1u << feature)); }
  bool operator==(const TProcessorRecord&) const = default;
};

// Vendor rows. 0 is "Unknown".
constexpr uint8_t kVendorUnknown = 0;
constexpr uint8_t kVendorAmd = 1;
constexpr uint8_t kVendorCentaur = 2;
constexpr uint8_t kVendorCyrix = 3;
constexpr uint8_t kVendorIntel = 4;
constexpr uint8_t kVendorTransmeta = 5;
constexpr uint8_t kVendorNexGen = 6;
constexpr uint8_t kVendorRise = 7;
constexpr uint8_t kVendorUmc = 8;
constexpr uint8_t kVendorNsc = 9;
constexpr uint8_t kVendorSis = 10;

extern const std::array<const char*, 11> VendorIdStrings;
extern const std::array<const char*, 11> VendorNames;
extern const std::array<const char*, 11> TargetNames;

// Tuning targets: indices into TargetNames.
constexpr uint8_t kTargetRtlReplacement = 0;
constexpr uint8_t kTargetBlendedIa32 = 1;
constexpr uint8_t kTargetBlendedMmx = 2;
constexpr uint8_t kTargetBlendedSse = 3;
constexpr uint8_t kTargetBlendedSse2 = 4;
constexpr uint8_t kTargetDothan = 5;
constexpr uint8_t kTargetYonah = 6;
constexpr uint8_t kTargetNorthwood = 7;
constexpr uint8_t kTargetPresler = 8;
constexpr uint8_t kTargetAmd64 = 9;
constexpr uint8_t kTargetAmd64X2 = 10;

// One SSE instruction that touches an XMM register; it faults when the operating system has not
// enabled the SSE state.
using XmmProbe = void (*)();
void ExecuteAndps();

// Identifies the processor that QueryCpuid answers for. Never raises: an error ends it and the
// fields filled so far stay. The XMM probe runs under the fault guard on a thread of its own.
TProcessorRecord IdentifyProcessor(XmmProbe probe = ExecuteAndps);

uint8_t ClassifyTuningTarget(const TProcessorRecord& record);

// The running processor, identified at process start.
const TProcessorRecord& ProcessorRecord();
uint8_t TuningTarget();

}  // namespace strlenbv
