#include "sysinfo/cpuid_table.h"

#include <algorithm>
#include <cstring>

namespace strlenbv {
namespace {

uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

}  // namespace

TCpuidRegisters CpuidTable::operator()(uint32_t leaf) const {
  const auto row = leaves_.find(leaf);
  return row == leaves_.end() ? TCpuidRegisters{} : row->second;
}

CpuidTable& CpuidTable::Set(uint32_t leaf, TCpuidRegisters registers) {
  leaves_[leaf] = registers;
  return *this;
}

CpuidTable& CpuidTable::SetVendor(uint32_t maxLeaf, const std::string& vendor) {
  std::string id = vendor;
  id.resize(12, '\0');
  return Set(0, {maxLeaf, Word(id, 0), Word(id, 8), Word(id, 4)});
}

CpuidTable& CpuidTable::SetBrand(const std::string& brand) {
  std::string bytes = brand.substr(0, 48);
  bytes.resize(48, '\0');
  for (uint32_t leaf = kBrandFirstLeaf; leaf <= kBrandLastLeaf; ++leaf) {
    const size_t at = (leaf - kBrandFirstLeaf) * 16;
    Set(leaf, {Word(bytes, at), Word(bytes, at + 4), Word(bytes, at + 8), Word(bytes, at + 12)});
  }
  TCpuidRegisters max = (*this)(kExtendedMaxLeaf);
  max.eax = std::max(max.eax, kBrandLastLeaf);
  return Set(kExtendedMaxLeaf, max);
}

}  // namespace strlenbv
