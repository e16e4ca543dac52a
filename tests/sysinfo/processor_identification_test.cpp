// Identification of fake processors: vendor, effective family and model, feature rules, cache
// descriptors, the XMM probe and the tuning target.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/x87.h"
#include "sysinfo/cpuid_table.h"
#include "sysinfo/processor_record.h"

namespace strlenbv {
namespace {

constexpr uint32_t kFpu = 1u << 0, kCmov = 1u << 15, kMmx = 1u << 23, kSse = 1u << 25, kSse2 = 1u << 26;
constexpr uint32_t kSep = 1u << 11;
constexpr uint32_t kSse3 = 1u << 0, kMonitor = 1u << 3;
constexpr uint32_t kSse2Edx = kFpu | kCmov | kMmx | kSse | kSse2;

void FaultingXmmProbe() {
  asm volatile("ud2");
}

CpuidTable Processor(const std::string& vendor, uint32_t signature, uint32_t edx = 0, uint32_t ecx = 0) {
  CpuidTable cpu;
  cpu.SetVendor(1, vendor).Set(1, {signature, 0, ecx, edx});
  return cpu;
}

TProcessorRecord Identify(const CpuidTable& cpu, XmmProbe probe = ExecuteAndps) {
  ScopedCpuid fake(cpu);
  return IdentifyProcessor(probe);
}

TEST(IdentifyProcessor, EffectiveFamilyModelAndTuningTarget) {
  const struct {
    const char* name;
    std::string vendor;
    uint32_t signature;
    uint32_t edx, ecx;
    uint8_t vendorIndex, family, model, baseModel, target;
  } cases[] = {
      {"Intel 6/13 Dothan", "GenuineIntel", Signature(0, 6, 13, 6), kSse2Edx, 0, kVendorIntel, 6, 13, 13,
       kTargetDothan},
      {"Intel 6/14 Yonah", "GenuineIntel", Signature(0, 6, 14, 8), kSse2Edx, kSse3, kVendorIntel, 6, 14, 14,
       kTargetYonah},
      {"Intel 6/15 generic", "GenuineIntel", Signature(0, 6, 15, 6), kSse2Edx, kSse3, kVendorIntel, 6, 15, 15,
       kTargetBlendedSse2},
      // The extended model counts in family 6 as in 15: these used to be "Yonah", "Dothan" and a
      // Pentium III's model 7.
      {"Intel 06_9E", "GenuineIntel", Signature(0, 6, 0xE, 10, 0, 9), kSse2Edx, kSse3, kVendorIntel, 6, 0x9E,
       14, kTargetBlendedSse2},
      {"Intel 06_1D", "GenuineIntel", Signature(0, 6, 0xD, 1, 0, 1), kSse2Edx, kSse3, kVendorIntel, 6, 0x1D,
       13, kTargetBlendedSse2},
      {"Intel 06_97", "GenuineIntel", Signature(0, 6, 7, 2, 0, 9), kSse2Edx, kSse3, kVendorIntel, 6, 0x97, 7,
       kTargetBlendedSse2},
      {"Intel 15/2 Northwood", "GenuineIntel", Signature(0, 15, 2, 9), kSse2Edx, 0, kVendorIntel, 15, 2, 2,
       kTargetNorthwood},
      {"Intel 15/4 generic", "GenuineIntel", Signature(0, 15, 4, 1), kSse2Edx, kSse3, kVendorIntel, 15, 4, 4,
       kTargetBlendedSse2},
      {"Intel 15/6 Presler", "GenuineIntel", Signature(0, 15, 6, 2), kSse2Edx, kSse3, kVendorIntel, 15, 6, 6,
       kTargetPresler},
      {"AMD 15 base B with SSE3", "AuthenticAMD", Signature(0, 15, 0xB, 1, 0, 2), kSse2Edx, kSse3, kVendorAmd,
       15, 0x2B, 11, kTargetAmd64X2},
      {"AMD 15 base B without SSE3", "AuthenticAMD", Signature(0, 15, 0xB, 1, 0, 2), kSse2Edx, 0, kVendorAmd,
       15, 0x2B, 11, kTargetAmd64},
      {"AMD extended family 1", "AuthenticAMD", Signature(0, 15, 0xB, 1, 1, 2), kSse2Edx, kSse3, kVendorAmd,
       16, 0x2B, 11, kTargetBlendedSse2},
      {"Unknown vendor", "GenuineIntek", Signature(0, 6, 13, 6), kSse2Edx, 0, kVendorUnknown, 6, 13, 13,
       kTargetBlendedSse2},
      {"SiS, last table row", "SiS SiS SiS ", Signature(0, 5, 0, 0), kFpu | kCmov | kMmx, 0, kVendorSis, 5, 0,
       0, kTargetBlendedMmx},
      {"SSE without SSE2", "CentaurHauls", Signature(0, 6, 9, 0), kFpu | kCmov | kMmx | kSse, 0,
       kVendorCentaur, 6, 9, 9, kTargetBlendedSse},
      {"FPU and CMOV", "CyrixInstead", Signature(0, 6, 0, 0), kFpu | kCmov, 0, kVendorCyrix, 6, 0, 0,
       kTargetBlendedIa32},
      {"MMX without CMOV", "RiseRiseRise", Signature(0, 5, 0, 4), kFpu | kMmx, 0, kVendorRise, 5, 0, 0,
       kTargetRtlReplacement},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TProcessorRecord r = Identify(Processor(c.vendor, c.signature, c.edx, c.ecx));
    EXPECT_EQ(r.VendorIndex, c.vendorIndex);
    EXPECT_EQ(r.ProcessorSignature, c.signature);
    EXPECT_EQ(r.Family, c.family);
    EXPECT_EQ(r.Model, c.model);
    EXPECT_EQ(r.BaseModel, c.baseModel);
    EXPECT_EQ(ClassifyTuningTarget(r), c.target);
  }
}

TEST(IdentifyProcessor, FeatureBitsComeFromTheirOwnRegisterBits) {
  CpuidTable cpu = Processor("GenuineIntel", Signature(0, 6, 15, 6), 0xFFFFFFFF, 0xFFFFFFFF);
  cpu.Set(0x80000000, {0x80000001, 0, 0, 0}).Set(0x80000001, {0, 0, 0, 0xFFFFFFFF});
  EXPECT_EQ(Identify(cpu).FeatureSet, 0xFFFF);

  // One source bit at a time lands on its own member and nowhere else.
  const struct {
    uint32_t edx, ecx, extendedEdx;
    Feature feature;
  } bits[] = {
      {1u << 0, 0, 0, kFeatureFpu},
      {1u << 4, 0, 0, kFeatureTsc},
      {1u << 8, 0, 0, kFeatureCx8},
      {1u << 11, 0, 0, kFeatureSep},
      {1u << 15, 0, 0, kFeatureCmov},
      {1u << 23, 0, 0, kFeatureMmx},
      {1u << 24, 0, 0, kFeatureFxsr},
      {1u << 25, 0, 0, kFeatureSse},
      {1u << 26, 0, 0, kFeatureSse2},
      {0, 1u << 0, 0, kFeatureSse3},
      {0, 1u << 3, 0, kFeatureMonitor},
      {0, 1u << 13, 0, kFeatureCx16},
      {0, 0, 1u << 29, kFeatureLongMode},
      {0, 0, 1u << 22, kFeatureExtendedMmx},
      {0, 0, 1u << 30, kFeatureExtended3DNow},
      {0, 0, 1u << 31, kFeature3DNow},
  };
  for (const auto& b : bits) {
    SCOPED_TRACE(b.feature);
    CpuidTable one = Processor("GenuineIntel", Signature(0, 6, 15, 6), b.edx, b.ecx);
    one.Set(0x80000000, {0x80000001, 0, 0, 0}).Set(0x80000001, {0, 0, 0, b.extendedEdx});
    EXPECT_EQ(Identify(one).FeatureSet, 1u << b.feature);
  }
}

TEST(IdentifyProcessor, SepOnEarlyIntelAndMonitorOnIntelOnly) {
  const struct {
    std::string vendor;
    uint32_t signature;
    bool sep;
  } sep[] = {
      {"GenuineIntel", 0x00000633, true},  {"GenuineIntel", 0x00000632, false},
      {"GenuineIntel", 0x00001632, true},   // type 1 takes part in the comparison
      {"GenuineIntel", 0xF000C632, false},  // bits 14-15 and 28-31 do not
      {"AuthenticAMD", 0x00000632, true},
  };
  for (const auto& c : sep) {
    SCOPED_TRACE(c.signature);
    EXPECT_EQ(Identify(Processor(c.vendor, c.signature, kSep)).Has(kFeatureSep), c.sep);
  }
  EXPECT_TRUE(Identify(Processor("GenuineIntel", Signature(0, 15, 3, 4), 0, kMonitor)).Has(kFeatureMonitor));
  EXPECT_FALSE(Identify(Processor("AuthenticAMD", Signature(0, 15, 3, 4), 0, kMonitor)).Has(kFeatureMonitor));
  EXPECT_FALSE(Identify(Processor("CentaurHauls", Signature(0, 6, 9, 0), 0, kMonitor)).Has(kFeatureMonitor));
}

// Leaf 2 answers `passes` in turn; the pass count is the low byte of the first.
CpuidFunction CacheLeaves(const std::string& vendor, std::vector<TCpuidRegisters> passes) {
  CpuidTable cpu;
  cpu.SetVendor(2, vendor).Set(1, {Signature(0, 6, 9, 5), 0, 0, 0});
  auto next = std::make_shared<size_t>(0);
  return [cpu, passes, next](uint32_t leaf) {
    if (leaf != 2) return cpu(leaf);
    return passes[std::min(passes.size() - 1, (*next)++)];
  };
}

TProcessorRecord IdentifyWith(const CpuidFunction& cpu) {
  ScopedCpuid fake(cpu);
  return IdentifyProcessor();
}

TEST(IdentifyProcessor, CacheDescriptors) {
  struct Case {
    const char* name;
    std::string vendor;
    std::vector<TCpuidRegisters> passes;
    uint16_t l1Code, l1Data, l2, l3;
  };
  const Case cases[] = {
      // EAX bytes 1-3, then EBX, ECX, EDX from their lowest byte: the later descriptor wins.
      {"0x43 then 0x41", "GenuineIntel", {{0x00004301, 0, 0x41, 0}}, 0, 0, 128, 0},
      {"0x41 then 0x43", "GenuineIntel", {{0x00004101, 0, 0, 0x43000000}}, 0, 0, 512, 0},
      {"0x40 before an L2 size", "GenuineIntel", {{0x43402201, 0, 0, 0}}, 0, 0, 512, 512},
      {"0x40 after an L2 size", "GenuineIntel", {{0x40432201, 0, 0, 0}}, 0, 0, 512, 0},
      {"L1 sizes; top bits not consulted", "GenuineIntel", {{0x2C300601, 0x8000000A, 0, 0}}, 32, 8, 0, 0},
      {"second pass queries again",
       "GenuineIntel",
       {{0x00004302, 0, 0, 0}, {0x00004102, 0, 0x29, 0}},
       0,
       0,
       128,
       4096},
      {"no passes", "GenuineIntel", {{0x00004300, 0, 0, 0}}, 0, 0, 0, 0},
      {"0x70 on Intel", "GenuineIntel", {{0x00007001, 0, 0, 0}}, 12, 0, 0, 0},
      {"0x70 on Cyrix", "CyrixInstead", {{0x00007001, 0, 0, 0}}, 0, 0, 0, 0},
      {"0x80 on NSC", "Geode by NSC", {{0x00008001, 0, 0, 0}}, 8, 8, 0, 0},
      {"0x80 on Intel", "GenuineIntel", {{0x00008001, 0, 0, 0}}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TProcessorRecord r = IdentifyWith(CacheLeaves(c.vendor, c.passes));
    EXPECT_EQ(r.L1CodeCacheKB, c.l1Code);
    EXPECT_EQ(r.L1DataCacheKB, c.l1Data);
    EXPECT_EQ(r.L2CacheKB, c.l2);
    EXPECT_EQ(r.L3CacheKB, c.l3);
  }
}

TEST(IdentifyProcessor, ExtendedCacheSizesOverrideTheDescriptors) {
  const struct {
    const char* name;
    std::string vendor;
    uint32_t signature;
    uint16_t l1Code, l1Data, l2;
  } cases[] = {
      {"AMD 0x630", "AuthenticAMD", Signature(0, 6, 3, 0), 64, 32, 64},
      {"AMD 0x631", "AuthenticAMD", Signature(0, 6, 3, 1), 64, 32, 0x1234},
      {"Intel keeps its descriptor L1", "GenuineIntel", Signature(0, 6, 3, 0), 8, 16, 0x1234},
      {"Centaur 6/7", "CentaurHauls", Signature(0, 6, 7, 0), 64, 32, 0x12},
      {"Centaur 6/9", "CentaurHauls", Signature(0, 6, 9, 0), 64, 32, 0x1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CpuidTable cpu;
    cpu.SetVendor(2, c.vendor).Set(1, {c.signature, 0, 0, 0}).Set(2, {0x00000601, 0x0C, 0, 0x43});
    cpu.Set(0x80000000, {0x80000006, 0, 0, 0})
        .Set(0x80000005, {0, 0, 32u << 24, 64u << 24})
        .Set(0x80000006, {0, 0, 0x1234u << 16, 0});
    const TProcessorRecord r = Identify(cpu);
    EXPECT_EQ(r.L1CodeCacheKB, c.l1Code);
    EXPECT_EQ(r.L1DataCacheKB, c.l1Data);
    EXPECT_EQ(r.L2CacheKB, c.l2);
  }
}

TEST(IdentifyProcessor, XmmFaultRemovesTheSseSetsOnly) {
  const CpuidTable dothan = Processor("GenuineIntel", Signature(0, 6, 13, 6), kSse2Edx, kSse3);
  const TProcessorRecord working = Identify(dothan);
  EXPECT_TRUE(working.Has(kFeatureSse) && working.Has(kFeatureSse2) && working.Has(kFeatureSse3));

  const uint16_t controlWord = ReadX87ControlWord();
  const TProcessorRecord faulting = Identify(dothan, FaultingXmmProbe);
  EXPECT_EQ(ReadX87ControlWord(), controlWord) << "the probe leaves the caller's x87 state alone";
  EXPECT_FALSE(faulting.Has(kFeatureSse) || faulting.Has(kFeatureSse2) || faulting.Has(kFeatureSse3));
  EXPECT_EQ(faulting.FeatureSet,
            working.FeatureSet & ~(1u << kFeatureSse | 1u << kFeatureSse2 | 1u << kFeatureSse3));
  EXPECT_EQ(ClassifyTuningTarget(faulting), kTargetDothan);  // the named stage still applies

  TProcessorRecord generic = faulting;
  generic.Model = 15;
  EXPECT_EQ(ClassifyTuningTarget(generic), kTargetBlendedMmx);
}

TEST(IdentifyProcessor, AnErrorKeepsWhatWasFilled) {
  const CpuidTable cpu = Processor("GenuineIntel", Signature(0, 6, 13, 6), kSse2Edx);
  ScopedCpuid fake([cpu](uint32_t leaf) {
    if (leaf >= 0x80000000) throw std::runtime_error("unexpected fault");
    return cpu(leaf);
  });
  TProcessorRecord r;
  ASSERT_NO_THROW(r = IdentifyProcessor());
  EXPECT_EQ(r.VendorIndex, kVendorIntel);
  EXPECT_EQ(r.Model, 13);
  EXPECT_TRUE(r.Has(kFeatureSse2));
  EXPECT_EQ(ClassifyTuningTarget(r), kTargetDothan);
}

TEST(IdentifyProcessor, TheRealProcessorIsIdentifiedOnce) {
  EXPECT_TRUE(CpuidSupported());
  const uint16_t controlWord = ReadX87ControlWord();
  EXPECT_TRUE(FpuPresent());
  EXPECT_EQ(ReadX87ControlWord(), controlWord);

  const TProcessorRecord& real = ProcessorRecord();
  EXPECT_EQ(&real, &ProcessorRecord());
  {
    // A fake installed later changes nothing of the start-up record.
    ScopedCpuid fake(Processor("GenuineIntel", Signature(0, 6, 13, 6), kSse2Edx));
    EXPECT_EQ(ProcessorRecord(), real);
  }
  EXPECT_EQ(IdentifyProcessor(), real);
  EXPECT_EQ(TuningTarget(), ClassifyTuningTarget(real));
  if (real.VendorIndex != kVendorUnknown) {
    EXPECT_EQ(std::string(VendorIdStrings[real.VendorIndex]), VendorString(ExecuteCpuid(0)));
  }
}

}  // namespace
}  // namespace strlenbv
