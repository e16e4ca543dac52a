// Where every copy's entry lies, and that the four copies of an algorithm are one code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "candidates/registry.h"
#include "tests/candidates/elf_symbols.h"

namespace strlenbv {
namespace {

using testing_support::OwnFunctionSymbols;

// Each row of the table below is a permutation of 0, 4, 8 and 12, so the copies of a family
// together cover every four-byte position in a 16-byte block.
struct Offsets {
  const char* family;
  int a, b, c, d;
};

// The layout of the build: the entry offset (address modulo 16) of copies a, b, c and d.
constexpr Offsets kEntryOffsets[] = {
    {"StrLen_QVR_Pas_6", 8, 12, 0, 4},   {"StrLen_QVR_IA32_1", 4, 8, 12, 0},
    {"StrLen_QVR_IA32_2", 4, 12, 8, 0},  {"StrLen_QVR_IA32_3", 8, 0, 12, 4},
    {"StrLen_QVR_IA32_4", 12, 0, 4, 8},  {"StrLen_QVR_IA32_5", 12, 0, 4, 8},
    {"StrLen_QVR_IA32_6", 8, 12, 0, 4},  {"StrLen_QVR_IA32_7", 8, 4, 0, 12},
    {"StrLen_QVR_IA32_8", 8, 12, 0, 4},  {"StrLen_QVR_IA32_9", 4, 12, 8, 0},
    {"StrLen_QVR_IA32_10", 8, 12, 0, 4}, {"StrLen_QVR_IA32_18", 4, 0, 12, 8},
    {"StrLen_QVR_MMX_8", 0, 12, 8, 4},   {"StrLen_QVR_MMX_9", 0, 8, 4, 12},
    {"StrLen_QVR_SSE2_1", 4, 8, 12, 0},  {"StrLen_QVR_SSE2_4", 0, 4, 8, 12},
    {"StrLen_QVR_SSE2_5", 0, 12, 8, 4},  {"StrLen_HNX_PAS_1", 0, 4, 8, 12},
    {"StrLen_HNX_PAS_3", 12, 0, 4, 8},   {"StrLen_HNX_IA32_1", 12, 0, 4, 8},
    {"StrLen_HNX_IA32_2", 8, 0, 12, 4},  {"StrLen_HNX_IA32_7", 12, 0, 4, 8},
    {"StrLen_HNX_SSE2_1", 12, 4, 0, 8},  {"StrLen_GDW_PAS_1", 4, 8, 12, 0},
    {"StrLen_GDW_IA32_1", 0, 4, 8, 12},  {"StrLen_GDW_IA32_2", 12, 0, 4, 8},
    {"StrLen_GDW_IA32_3", 12, 0, 4, 8},  {"StrLen_GDW_IA32_4", 12, 0, 4, 8},
    {"StrLen_QVR_IA32_19", 4, 8, 12, 0}, {"StrLen_YKT_IA32_1", 8, 12, 0, 4},
    {"StrLen_YKT_IA32_2", 4, 0, 12, 8},  {"StrLen_YKT_IA32_3", 4, 12, 8, 0},
    {"StrLen_HNX_SSE2_2", 0, 8, 4, 12},
};

// "StrLen_QVR_IA32_7_c" -> family "StrLen_QVR_IA32_7", copy 2.
bool SplitCopyName(const std::string& name, std::string& family, int& copy) {
  // The length check keeps the index valid and leaves at least one character for the family. A
  // name such as "StrLen_QVR_IA32_7" passes this line but fails the letter test, and a failed
  // split leaves both outputs untouched.
  if (name.size() < 3 || name[name.size() - 2] != '_') return false;
  const char letter = name.back();
  if (letter < 'a' || letter > 'd') return false;
  family = name.substr(0, name.size() - 2);
  copy = letter - 'a';
  return true;
}

// The whole name must match, so "StrLen_QVR_IA32_1" cannot pick up the row of
// "StrLen_QVR_IA32_10". An unknown family gives null, which the caller has to check.
const Offsets* FamilyOffsets(const std::string& family) {
  for (const Offsets& offsets : kEntryOffsets) {
    if (family == offsets.family) return &offsets;
  }
  return nullptr;
}

TEST(Placement, EveryEntryLiesAtItsOffset) {
  for (const CandidateRow& row : Registry()) {
    const uintptr_t entry = reinterpret_cast<uintptr_t>(row.entry);
    // Row 0 is not one of four copies and has no table entry; it must start on a 16-byte boundary.
    if (row.index == 0) {
      EXPECT_EQ(entry % 16, 0u) << row.name;
      continue;
    }
    std::string family;
    int copy = 0;
    ASSERT_TRUE(SplitCopyName(row.name, family, copy)) << row.name;
    const Offsets* offsets = FamilyOffsets(family);
    ASSERT_NE(offsets, nullptr) << "no entry offsets for " << row.name;
    const int expected[] = {offsets->a, offsets->b, offsets->c, offsets->d};
    EXPECT_EQ(static_cast<int>(entry % 16), expected[copy]) << row.name;
  }
}

TEST(Placement, TheFourCopiesAreByteIdentical) {
  // A function pointer carries no length, so the symbol table supplies the number of bytes to
  // compare.
  const auto symbols = OwnFunctionSymbols("StrLen_");
  std::map<std::string, int> copies;
  for (const CandidateRow& row : Registry()) {
    std::string family;
    int copy = 0;
    // Names that do not split are passed over here; the test above is the one that fails on them.
    if (row.index == 0 || !SplitCopyName(row.name, family, copy)) continue;
    ++copies[family];
    const auto a = symbols.find(family + "_a");
    const auto other = symbols.find(row.name);
    ASSERT_NE(a, symbols.end()) << family;
    ASSERT_NE(other, symbols.end()) << row.name;
    // This ties the symbol to the registered entry, so the bytes compared are those that the other
    // tests call.
    EXPECT_EQ(other->second.address, reinterpret_cast<uintptr_t>(row.entry)) << row.name;
    // With a size of zero, memcmp would compare nothing and report equality.
    ASSERT_GT(a->second.size, 0u) << family;
    ASSERT_EQ(other->second.size, a->second.size) << row.name;
    // Equal bytes at different addresses are possible because jumps within a routine are encoded
    // as distances. A relative reference to something outside it would differ from copy to copy.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(a->second.address),
                          reinterpret_cast<const void*>(other->second.address), a->second.size),
              0)
        << row.name << " differs from copy a";
  }
  // A family with a copy missing from the registry would pass the comparisons above, so the copies
  // are counted too.
  for (const auto& [family, count] : copies) EXPECT_EQ(count, 4) << family;
}

// A candidate is a leaf: it calls nothing, least of all the C library's strlen.
TEST(Placement, NoCandidateContainsACall) {
  for (const CandidateRow& row : Registry()) {
    // The path names this process by its id because /proc/self would mean objdump itself once the
    // command runs.
    const std::string command =
        "objdump -d --no-show-raw-insn -M intel --disassemble=" + std::string(row.name) + " /proc/" +
        std::to_string(getpid()) + "/exe";
    // With pclose as the deleter, the pipe is closed and the child waited for on every way out of
    // the loop body.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    char line[512];
    int instructions = 0;
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
      // In objdump's output an instruction line has a colon and a tab after the address, while
      // headings and labels do not.
      if (std::strstr(line, ":\t") != nullptr) ++instructions;
      // The leading tab ties the match to the mnemonic, so "call" inside a symbol name does not
      // count.
      EXPECT_EQ(std::strstr(line, "\tcall"), nullptr) << row.name << ": " << line;
    }
    // If objdump is absent or does not find the symbol, no line is checked, and the test would
    // pass without this count.
    EXPECT_GT(instructions, 0) << "objdump showed no code for " << row.name;
  }
}

}  // namespace
}  // namespace strlenbv
