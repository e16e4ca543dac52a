#include "sysinfo/processor_names.h"

namespace strlenbv {
namespace {

struct NameRow {
  const char* vendor;
  unsigned family;
  unsigned model;
  const char* name;
};

constexpr const char* kIntel = "GenuineIntel";
constexpr const char* kAmd = "AuthenticAMD";

constexpr NameRow kNames[] = {
    {kIntel, 4, 0, "Intel 486 DX"},
    {kIntel, 4, 1, "Intel 486 DX"},
    {kIntel, 4, 2, "Intel 486 SX"},
    {kIntel, 4, 3, "Intel 486 DX/2"},
    {kIntel, 4, 4, "Intel 486 SL"},
    {kIntel, 4, 5, "Intel 486 SX/2"},
    {kIntel, 4, 7, "Intel 486 DX/2-WB"},
    {kIntel, 4, 8, "Intel 486 DX/4"},
    {kIntel, 4, 9, "Intel 486 DX/4-WB"},
    {kIntel, 5, 0, "Intel Pentium"},
    {kIntel, 5, 1, "Intel Pentium"},
    {kIntel, 5, 2, "Intel Pentium"},
    {kIntel, 5, 4, "Intel Pentium MMX"},
    {kIntel, 5, 7, "Intel Mobile Pentium"},
    {kIntel, 5, 8, "Intel Mobile Pentium MMX"},
    {kIntel, 6, 1, "Intel Pentium Pro"},
    {kIntel, 6, 3, "Intel Pentium II [Klamath]"},
    {kIntel, 6, 5, "Intel Pentium II [Deschutes]"},
    {kIntel, 6, 6, "Intel Celeron [Mendocino]"},
    {kIntel, 6, 7, "Intel Pentium III [Katmai]"},
    {kIntel, 6, 8, "Intel Pentium III [Coppermine]"},
    {kIntel, 6, 9, "Intel Pentium M [Banias]"},
    {kIntel, 6, 10, "Intel Pentium III Xeon"},
    {kIntel, 6, 11, "Intel Pentium III"},
    {kIntel, 6, 13, "Intel Pentium M [Dothan]"},
    {kIntel, 15, 0, "Pentium 4 [Willamette]"},
    {kIntel, 15, 1, "Pentium 4 [Willamette]"},
    {kIntel, 15, 2, "Pentium 4 [Northwood]"},
    {kIntel, 15, 3, "Pentium 4 [Prescott]"},
    {kIntel, 15, 4, "Pentium 4 [Prescott]"},
    {kAmd, 4, 3, "AMD 486 DX/2"},
    {kAmd, 4, 7, "AMD 486 DX/2-WB"},
    {kAmd, 4, 8, "AMD 486 DX/4"},
    {kAmd, 4, 9, "AMD 486 DX/4-WB"},
    {kAmd, 4, 14, "AMD Am5x86-WT"},
    {kAmd, 4, 15, "AMD Am5x86-WB"},
    {kAmd, 5, 0, "AMD K5/SSA5"},
    {kAmd, 5, 1, "AMD K5"},
    {kAmd, 5, 2, "AMD K5"},
    {kAmd, 5, 3, "AMD K5"},
    {kAmd, 5, 6, "AMD K6"},
    {kAmd, 5, 7, "AMD K6"},
    {kAmd, 5, 8, "AMD K6-2"},
    {kAmd, 5, 9, "AMD K6-3"},
    {kAmd, 5, 13, "AMD K6-2+ / K6-III+"},
    {kAmd, 6, 0, "AMD Athlon"},
    {kAmd, 6, 1, "AMD Athlon"},
    {kAmd, 6, 2, "AMD Athlon"},
    {kAmd, 6, 3, "AMD Duron"},
    {kAmd, 6, 4, "AMD Athlon [Thunderbird]"},
    {kAmd, 6, 6, "AMD Athlon [Palamino]"},
    {kAmd, 6, 7, "AMD Duron [Morgan]"},
    {kAmd, 6, 8, "AMD Athlon [Thoroughbred]"},
    {kAmd, 6, 10, "AMD Athlon [Barton]"},
    {kAmd, 15, 4, "AMD Athlon 64"},
    {kAmd, 15, 5, "AMD Athlon 64 FX / Opteron"},
};

}  // namespace

std::string LookUpProcessorName(const std::string& vendor, unsigned family, unsigned model) {
  for (const NameRow& row : kNames) {
    if (row.family == family && row.model == model && vendor == row.vendor) return row.name;
  }
  return {};
}

}  // namespace strlenbv
