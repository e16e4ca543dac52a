// The registry holds exactly the rows of the list, in its order, and the generator draws as fixed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "candidates/random_state.h"
#include "candidates/registry.h"

namespace strlenbv {
namespace {

// The families in list order; each stands for copies _a to _d at four consecutive indices.
constexpr const char* kFamilies[] = {
    "StrLen_QVR_Pas_6",   "StrLen_QVR_IA32_1", "StrLen_QVR_IA32_2",  "StrLen_QVR_IA32_3",
    "StrLen_QVR_IA32_4",  "StrLen_QVR_IA32_5", "StrLen_QVR_IA32_6",  "StrLen_QVR_IA32_7",
    "StrLen_QVR_IA32_8",  "StrLen_QVR_IA32_9", "StrLen_QVR_IA32_10", "StrLen_QVR_IA32_18",
    "StrLen_QVR_MMX_8",   "StrLen_QVR_MMX_9",  "StrLen_QVR_SSE2_1",  "StrLen_QVR_SSE2_4",
    "StrLen_QVR_SSE2_5",  "StrLen_HNX_PAS_1",  "StrLen_HNX_PAS_3",   "StrLen_HNX_IA32_1",
    "StrLen_HNX_IA32_2",  "StrLen_HNX_IA32_7", "StrLen_HNX_SSE2_1",  "StrLen_GDW_PAS_1",
    "StrLen_GDW_IA32_1",  "StrLen_GDW_IA32_2", "StrLen_GDW_IA32_3",  "StrLen_GDW_IA32_4",
    "StrLen_QVR_IA32_19", "StrLen_YKT_IA32_1", "StrLen_YKT_IA32_2",  "StrLen_YKT_IA32_3",
    "StrLen_HNX_SSE2_2",
};

TEST(Registry, HoldsExactlyTheListInOrder) {
  std::vector<std::string> expected{"StrLen_RTL"};
  for (const char* family : kFamilies) {
    for (const char* copy : {"_a", "_b", "_c", "_d"}) expected.push_back(std::string(family) + copy);
  }
  const auto& rows = Registry();
  ASSERT_EQ(rows.size(), expected.size());
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRegistrySize));
  std::set<uintptr_t> entries;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].index, static_cast<int>(i));
    EXPECT_EQ(rows[i].name, expected[i]) << "row " << i;
    EXPECT_NE(rows[i].entry, nullptr);
    entries.insert(reinterpret_cast<uintptr_t>(rows[i].entry));
  }
  EXPECT_EQ(entries.size(), rows.size()) << "two rows share an entry point";
  EXPECT_EQ(rows[0].entry, &StrLen_RTL);
}

TEST(RandomBelow, FirstDrawsFromStateZero) {
  const struct {
    uint32_t n, state, result;
  } draws[] = {{255, 1, 0},
               {24, 134775814, 0},
               {224, 3698175007u, 192},
               {1000, 870078620, 202},
               {999, 1172187917, 272},
               {306, 2884733762u, 205},
               {255, 1368768587, 81}};
  RandomState = 0;
  for (const auto& draw : draws) {
    EXPECT_EQ(RandomBelow(draw.n), draw.result);
    EXPECT_EQ(RandomState, draw.state);
  }
  // n = 1 always draws 0; the largest n reaches the top of its range.
  RandomState = 0xFFFFFFFF;
  EXPECT_EQ(RandomBelow(1), 0u);
  RandomState = 0x4D60AE66;  // steps to 0xFFFFFFFF
  EXPECT_EQ(RandomBelow(0xFFFFFFFF), 0xFFFFFFFEu);
  RandomState = 0;
}

}  // namespace
}  // namespace strlenbv
