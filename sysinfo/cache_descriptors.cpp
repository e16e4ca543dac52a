#include "sysinfo/cache_descriptors.h"

#include "sysinfo/cpuid_query.h"

namespace strlenbv {
namespace {

constexpr uint32_t kCacheLeaf = 2;
constexpr uint32_t kL1SizesLeaf = 0x80000005;
constexpr uint32_t kL2SizeLeaf = 0x80000006;
constexpr uint32_t kAmdSmallL2Signature = 0x630;
constexpr uint16_t kAmdSmallL2KB = 64;

bool CyrixOrNsc(const TProcessorRecord& record) {
  return record.VendorIndex == kVendorCyrix || record.VendorIndex == kVendorNsc;
}

struct Descriptor {
  uint8_t code;
  uint16_t TProcessorRecord::*field;
  uint16_t kb;
};

constexpr Descriptor kDescriptors[] = {
    {0x06, &TProcessorRecord::L1CodeCacheKB, 8},  {0x08, &TProcessorRecord::L1CodeCacheKB, 16},
    {0x30, &TProcessorRecord::L1CodeCacheKB, 32}, {0x70, &TProcessorRecord::L1CodeCacheKB, 12},
    {0x71, &TProcessorRecord::L1CodeCacheKB, 16}, {0x72, &TProcessorRecord::L1CodeCacheKB, 32},
    {0x0A, &TProcessorRecord::L1DataCacheKB, 8},  {0x0C, &TProcessorRecord::L1DataCacheKB, 16},
    {0x2C, &TProcessorRecord::L1DataCacheKB, 32}, {0x60, &TProcessorRecord::L1DataCacheKB, 16},
    {0x66, &TProcessorRecord::L1DataCacheKB, 8},  {0x67, &TProcessorRecord::L1DataCacheKB, 16},
    {0x68, &TProcessorRecord::L1DataCacheKB, 32}, {0x39, &TProcessorRecord::L2CacheKB, 128},
    {0x3B, &TProcessorRecord::L2CacheKB, 128},    {0x3C, &TProcessorRecord::L2CacheKB, 256},
    {0x41, &TProcessorRecord::L2CacheKB, 128},    {0x42, &TProcessorRecord::L2CacheKB, 256},
    {0x43, &TProcessorRecord::L2CacheKB, 512},    {0x44, &TProcessorRecord::L2CacheKB, 1024},
    {0x45, &TProcessorRecord::L2CacheKB, 2048},   {0x78, &TProcessorRecord::L2CacheKB, 1024},
    {0x79, &TProcessorRecord::L2CacheKB, 128},    {0x7A, &TProcessorRecord::L2CacheKB, 256},
    {0x7B, &TProcessorRecord::L2CacheKB, 512},    {0x7C, &TProcessorRecord::L2CacheKB, 1024},
    {0x7D, &TProcessorRecord::L2CacheKB, 2048},   {0x7F, &TProcessorRecord::L2CacheKB, 512},
    {0x82, &TProcessorRecord::L2CacheKB, 256},    {0x83, &TProcessorRecord::L2CacheKB, 512},
    {0x84, &TProcessorRecord::L2CacheKB, 1024},   {0x85, &TProcessorRecord::L2CacheKB, 2048},
    {0x86, &TProcessorRecord::L2CacheKB, 512},    {0x87, &TProcessorRecord::L2CacheKB, 1024},
    {0x22, &TProcessorRecord::L3CacheKB, 512},    {0x23, &TProcessorRecord::L3CacheKB, 1024},
    {0x25, &TProcessorRecord::L3CacheKB, 2048},   {0x29, &TProcessorRecord::L3CacheKB, 4096},
};

void ApplyDescriptor(uint8_t code, TProcessorRecord& record) {
  switch (code) {
    case 0x40:  // "no L3": only once an L2 size is known
      if (record.L2CacheKB != 0) record.L3CacheKB = 0;
      return;
    case 0x80:  // a first-level size only on Cyrix and NSC processors
      if (CyrixOrNsc(record)) record.L1CodeCacheKB = record.L1DataCacheKB = 8;
      return;
    case 0x70:  // means something other than a code cache on Cyrix and NSC processors
      if (CyrixOrNsc(record)) return;
      break;
  }
  for (const Descriptor& d : kDescriptors) {
    if (d.code == code) {
      record.*d.field = d.kb;
      return;
    }
  }
}

uint8_t Byte(uint32_t reg, int i) {
  return static_cast<uint8_t>(reg >> (8 * i));
}

}  // namespace

void ReadCacheDescriptors(TProcessorRecord& record) {
  TCpuidRegisters r = QueryCpuid(kCacheLeaf);
  const int passes = r.eax & 0xFF;
  for (int pass = 1; pass <= passes; ++pass) {
    // The low byte of EAX is the pass count, not a descriptor; the registers' top bits, which
    // mark registers without descriptors, are not consulted.
    for (int i = 1; i < 4; ++i) ApplyDescriptor(Byte(r.eax, i), record);
    for (uint32_t reg : {r.ebx, r.ecx, r.edx}) {
      for (int i = 0; i < 4; ++i) ApplyDescriptor(Byte(reg, i), record);
    }
    if (pass < passes) r = QueryCpuid(kCacheLeaf);
  }
}

void ReadExtendedCacheSizes(TProcessorRecord& record) {
  const TCpuidRegisters l1 = QueryCpuid(kL1SizesLeaf);
  if (record.VendorIndex != kVendorCyrix && record.VendorIndex != kVendorIntel) {
    record.L1CodeCacheKB = static_cast<uint16_t>(l1.edx >> 24);
    record.L1DataCacheKB = static_cast<uint16_t>(l1.ecx >> 24);
  }
  const TCpuidRegisters l2 = QueryCpuid(kL2SizeLeaf);
  if (record.VendorIndex == kVendorAmd && (record.ProcessorSignature & 0xFFF) == kAmdSmallL2Signature) {
    record.L2CacheKB = kAmdSmallL2KB;
  } else if (record.VendorIndex == kVendorCentaur && record.Family == 6 &&
             (record.Model == 7 || record.Model == 8)) {
    record.L2CacheKB = static_cast<uint16_t>(l2.ecx >> 24);
  } else {
    record.L2CacheKB = static_cast<uint16_t>(l2.ecx >> 16);
  }
}

}  // namespace strlenbv
