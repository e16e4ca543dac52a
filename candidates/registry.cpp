#include "candidates/registry.h"

#include <iterator>

// The copies _a to _d of one algorithm, defined by its contributor's unit.
#define STRLENBV_DECLARE_COPIES(family)                   \
  uint32_t STRLENBV_CANDIDATE_CC family##_a(const char*); \
  uint32_t STRLENBV_CANDIDATE_CC family##_b(const char*); \
  uint32_t STRLENBV_CANDIDATE_CC family##_c(const char*); \
  uint32_t STRLENBV_CANDIDATE_CC family##_d(const char*);

extern "C" {
STRLENBV_FAMILIES(STRLENBV_DECLARE_COPIES)
}

namespace strlenbv {
namespace {

struct NamedEntry {
  const char* name;
  TStrLenFunction entry;
};

// clang-format off
#define STRLENBV_COPY_ENTRIES(family)                     \
  {#family "_a", family##_a}, {#family "_b", family##_b}, \
  {#family "_c", family##_c}, {#family "_d", family##_d},
// clang-format on

constexpr NamedEntry kEntries[] = {{"StrLen_RTL", StrLen_RTL}, STRLENBV_FAMILIES(STRLENBV_COPY_ENTRIES)};
static_assert(std::size(kEntries) == kRegistrySize);

}  // namespace

const std::vector<CandidateRow>& Registry() {
  static const std::vector<CandidateRow> rows = [] {
    std::vector<CandidateRow> all;
    all.reserve(std::size(kEntries));
    for (const NamedEntry& e : kEntries) {
      all.push_back(
          {static_cast<int>(all.size()), e.name, e.entry, AlignmentDigit(e.entry), RowSource::kBuiltIn});
    }
    return all;
  }();
  return rows;
}

}  // namespace strlenbv
