#include <cstring>
#include <exception>
#include <thread>

#include "platform/fault_guard.h"
#include "sysinfo/cache_descriptors.h"
#include "sysinfo/cpuid_query.h"
#include "sysinfo/processor_record.h"

namespace strlenbv {
namespace {

constexpr uint32_t kExtendedFeatureLeaf = 0x80000001;
constexpr uint32_t kExtendedCacheLeaf = 0x80000006;
constexpr uint32_t kIntelSepFirstSignature = 0x633;
// Leaves out bits 14-15 and 28-31 only: the processor-type bits take part in the comparison.
constexpr uint32_t kSepSignatureMask = 0x0FFF3FFF;

struct FeatureBit {
  Feature feature;
  int bit;
};

constexpr FeatureBit kStandardEdx[] = {
    {kFeatureFpu, 0},  {kFeatureTsc, 4},   {kFeatureCx8, 8},  {kFeatureSep, 11},  {kFeatureCmov, 15},
    {kFeatureMmx, 23}, {kFeatureFxsr, 24}, {kFeatureSse, 25}, {kFeatureSse2, 26},
};
constexpr FeatureBit kStandardEcx[] = {{kFeatureSse3, 0}, {kFeatureMonitor, 3}, {kFeatureCx16, 13}};
constexpr FeatureBit kExtendedEdx[] = {
    {kFeatureLongMode, 29}, {kFeatureExtendedMmx, 22}, {kFeatureExtended3DNow, 30}, {kFeature3DNow, 31}};

uint32_t Bits(uint32_t value, int low, int count) {
  return value >> low & ((1u << count) - 1);
}

template <size_t N>
void AddFeatures(const FeatureBit (&table)[N], uint32_t reg, TProcessorRecord& record) {
  for (const FeatureBit& f : table) {
    if (reg >> f.bit & 1) record.Add(f.feature);
  }
}

void DetectVendor(const TCpuidRegisters& leaf0, TProcessorRecord& record) {
  const std::string vendor = VendorString(leaf0);
  for (uint8_t row = kVendorSis; row >= kVendorAmd; --row) {
    if (vendor == VendorIdStrings[row]) {
      record.VendorIndex = row;
      return;
    }
  }
}

void ReadStandardFeatures(TProcessorRecord& record) {
  const TCpuidRegisters r = QueryCpuid(1);
  record.ProcessorSignature = r.eax;
  record.Family = static_cast<uint8_t>(Bits(r.eax, 8, 4));
  record.Model = static_cast<uint8_t>(DisplayModel(r.eax));
  record.BaseModel = static_cast<uint8_t>(Bits(r.eax, 4, 4));
  if (record.Family == 15) record.Family = static_cast<uint8_t>(record.Family + Bits(r.eax, 20, 8));
  AddFeatures(kStandardEdx, r.edx, record);
  // Early Intel processors report SEP without a working SYSENTER.
  if (record.VendorIndex == kVendorIntel &&
      (record.ProcessorSignature & kSepSignatureMask) < kIntelSepFirstSignature) {
    record.Remove(kFeatureSep);
  }
  AddFeatures(kStandardEcx, r.ecx, record);
  if (record.VendorIndex != kVendorIntel) record.Remove(kFeatureMonitor);
}

// The SSE state is enabled by the operating system for the whole process, so any thread can try
// it; a thread of its own keeps the caller's floating-point state and fault set-up as they were.
bool OsXmmSupported(XmmProbe probe) {
  bool supported = false;
  std::exception_ptr error;
  std::thread([&] {
    try {
      RunGuarded(probe);
      supported = true;
    } catch (const CandidateFault&) {
    } catch (...) {
      error = std::current_exception();
    }
  }).join();
  if (error) std::rethrow_exception(error);
  return supported;
}

void CheckOsXmmSupport(XmmProbe probe, TProcessorRecord& record) {
  if (OsXmmSupported(probe)) return;
  record.Remove(kFeatureSse);
  record.Remove(kFeatureSse2);
  record.Remove(kFeatureSse3);
}

void Identify(XmmProbe probe, TProcessorRecord& record) {
  if (!CpuidSupported()) {
    if (FpuPresent()) record.Add(kFeatureFpu);
    return;
  }
  const TCpuidRegisters leaf0 = QueryCpuid(0);
  const uint32_t maxLeaf = leaf0.eax;
  DetectVendor(leaf0, record);
  if (maxLeaf >= 1) ReadStandardFeatures(record);
  if (maxLeaf >= 2) ReadCacheDescriptors(record);
  const uint32_t maxExtendedLeaf = QueryCpuid(kExtendedMaxLeaf).eax;
  if (maxExtendedLeaf >= kExtendedFeatureLeaf)
    AddFeatures(kExtendedEdx, QueryCpuid(kExtendedFeatureLeaf).edx, record);
  if (record.Has(kFeatureSse)) CheckOsXmmSupport(probe, record);
  if (maxExtendedLeaf >= kExtendedCacheLeaf) ReadExtendedCacheSizes(record);
}

}  // namespace

void ExecuteAndps() {
  asm volatile("andps %%xmm0, %%xmm0" : : : "xmm0");
}

TProcessorRecord IdentifyProcessor(XmmProbe probe) {
  TProcessorRecord record;
  try {
    Identify(probe, record);
  } catch (...) {
    // Identification never fails visibly; what was filled stays.
  }
  return record;
}

}  // namespace strlenbv
