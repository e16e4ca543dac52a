#include "sysinfo/processor_description.h"

#include <cstdio>
#include <cstring>

#include "platform/regional_formats.h"
#include "platform/threads.h"
#include "sysinfo/cpuid_query.h"
#include "sysinfo/processor_clock.h"
#include "sysinfo/processor_names.h"

namespace strlenbv {
namespace {

constexpr const char* kAmdVendor = "AuthenticAMD";

template <class... Args>
std::string Format(const char* pattern, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

uint32_t Bits(uint32_t value, int low, int count) {
  return value >> low & ((1u << count) - 1);
}

// The 48 bytes of the brand leaves, cut at the first zero byte, without leading blanks and
// control characters.
std::string BrandString() {
  std::string brand;
  for (uint32_t leaf = kBrandFirstLeaf; leaf <= kBrandLastLeaf; ++leaf) {
    const TCpuidRegisters r = QueryCpuid(leaf);
    for (uint32_t reg : {r.eax, r.ebx, r.ecx, r.edx}) {
      for (int i = 0; i < 4; ++i) brand += static_cast<char>(reg >> (8 * i) & 0xFF);
    }
  }
  brand.resize(std::strlen(brand.c_str()));
  size_t first = 0;
  while (first < brand.size() && static_cast<unsigned char>(brand[first]) <= 0x20) ++first;
  return brand.substr(first);
}

std::string Identification(const std::string& vendor, uint32_t maxLeaf) {
  if (maxLeaf < 1) return {};
  const uint32_t signature = QueryCpuid(1).eax;
  const uint32_t type = Bits(signature, 12, 2);
  uint32_t family = Bits(signature, 8, 4);
  const uint32_t model = DisplayModel(signature);
  const uint32_t stepping = Bits(signature, 0, 4);
  std::string text;
  if (family == 15) {
    // Three digits for the family: the extended family, then F.
    family += Bits(signature, 20, 8) * 16;
    text = Format("%s, type %.1X, family %.3X, model %.2X, stepping %.1X", vendor.c_str(), type, family,
                  model, stepping);
  } else {
    text = Format("%s, type %.1X, family %.1X, model %.1X, stepping %.1X", vendor.c_str(), type, family,
                  model, stepping);
  }
  if (QueryCpuid(kExtendedMaxLeaf).eax >= kBrandLastLeaf) {
    return BrandString() + " (" + text + ")";
  }
  const std::string name = LookUpProcessorName(vendor, family, model);
  return name.empty() ? text : name + " (" + text + ")";
}

// Not "%.1f": snprintf follows the process's locale, which the GUI library sets and the command-line
// tool does not.
std::string Megahertz(double mhz) {
  return FormatFixed(mhz, 1, ProcessRegionalFormats().decimalSeparator);
}

}  // namespace

std::string ProcessorIdentification() {
  const TCpuidRegisters leaf0 = QueryCpuid(0);
  return Identification(VendorString(leaf0), leaf0.eax);
}

std::string CountsTail(const TProcessorCounts& c) {
  if (c.LogicalCount <= 1) return {};
  // AMD's counts can give 0 threads per core (fewer logical processors per package than cores);
  // the text is then made as if each core ran one thread.
  const uint32_t threadsPerCore = c.ThreadsPerCore == 0 ? 1 : c.ThreadsPerCore;
  // The package counts describe whole packages, while LogicalCount is what the system has online
  // (processors taken offline leave a package part-filled): a quotient of 0 would claim no package.
  const auto atLeastOne = [](uint32_t n) { return static_cast<int>(n == 0 ? 1 : n); };
  std::string tail;
  if (threadsPerCore > 1) tail += Format(", %d logical CPUs", static_cast<int>(c.LogicalCount));
  if (c.CoresPerPackage > 1) tail += Format(", %d CPU cores", atLeastOne(c.LogicalCount / threadsPerCore));
  tail += Format(", %d physical CPUs", atLeastOne(c.LogicalCount / (threadsPerCore * c.CoresPerPackage)));
  return tail;
}

std::string ProcessorDescription() {
  if (!CpuidSupported()) {
    // Without CPUID there is nothing to name and no topology to read: the clock and the
    // processor count only.
    TProcessorCounts counts;
    counts.LogicalCount = OnlineProcessorCount();
    return ", " + Megahertz(ProcessorClockHz() / 1e6) + " MHz" + CountsTail(counts);
  }
  const TCpuidRegisters leaf0 = QueryCpuid(0);
  const std::string vendor = VendorString(leaf0);
  const double mhz = ProcessorClockHz() / 1e6;
  const std::string identification = Identification(vendor, leaf0.eax);
  const TProcessorCounts counts = vendor == kAmdVendor ? CountProcessorsAmd() : CountProcessorsOther();
  return identification + ", " + Megahertz(mhz) + " MHz" + CountsTail(counts);
}

}  // namespace strlenbv
